#pragma once
// Plain rules behind the details pane's actions: the web search request of
// the publisher link, the command lines started for a program folder and
// for the Windows Installer clean-up tool, and the liveness test of a
// traced process.
#include <string>

// An address the pane may hand to the shell: http:// or https:// (any
// case) and more, without a double quote, blank or control character, so
// the browser gets it as one argument and nothing else can be opened.
bool IsWebAddress(const std::string& text);

// Percent-encodes text for a URL query value: the ANSI text becomes UTF-8,
// letters, digits and "-_.~" stay, every other byte becomes %XX.
std::string UrlEncode(const std::string& text);

// base + "/search?q=" + the encoded query.
std::string WebSearchRequest(const std::string& base, const std::string& query);

// The search service of the setting "WebSearchAddress" in the cache key; a
// value that is no web address gives the default.
std::string WebSearchAddress();
extern const char* const kDefaultWebSearchAddress;

// "explorer.exe" and the folder in double quotes; "" for an empty folder or
// one whose name would break the quoting.
std::string ExplorerCommand(const std::string& folder);

// The uninstall command runs the Windows Installer ("msiexec" in any case).
bool IsWindowsInstallerEntry(const std::string& uninstallString);

// The product code ("{...}", 38 characters) of a Windows Installer
// command: msiexec as its program and a /I or /X switch (any case, "-"
// too) with the code; "" for any other command.
std::string ProductCodeOf(const std::string& command);

// The command that removes the entry: for a Windows Installer command
// with a product code, its msiexec with "/X" and the code (the Installer
// writes "/I", which only reconfigures); any other command as it stands.
std::string RemovalCommand(const std::string& uninstallString);

// The product code behind an entry: from its uninstall command, else its
// key name when that is a product code; "" when there is none.
std::string EntryProductCode(const std::string& keyName, const std::string& uninstallString);

// The clean-up tool in appFolder with the switches "TW!" and the key name
// as one quoted argument; "" when the key name holds a double quote.
std::string MsizapCommand(const std::string& appFolder, const std::string& keyName);

// A started process counts as running while the system reports a version
// for its id; id 0 would name the caller itself and never counts.
bool ProcessRunning(long pid);

// Entries of the Windows Installer: the product code in their command
// and the command that removes the product.
#include <string>

#include "mainwindow/paneactions.h"
#include "services/convert.h"

namespace {

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" at text[at].
bool IsProductCodeAt(const std::string& text, size_t at)
{
    static const char kShape[] = "{........-....-....-....-............}";
    const size_t n = sizeof kShape - 1;
    if (text.size() < at + n) return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[at + i];
        if (kShape[i] == '.' ? !IsHex(c) : c != kShape[i]) return false;
    }
    return true;
}

constexpr size_t kProductCodeLength = 38;

// The program part of a command line: a quoted path, or up to the first
// blank; the rest follows at *rest.
std::string ProgramOf(const std::string& command, size_t* rest)
{
    size_t start = 0;
    while (start < command.size() && command[start] == ' ') ++start;
    size_t end;
    if (start < command.size() && command[start] == '"') {
        end = command.find('"', start + 1);
        end = end == std::string::npos ? command.size() : end + 1;
    } else {
        end = command.find(' ', start);
        if (end == std::string::npos) end = command.size();
    }
    *rest = end;
    return command.substr(start, end - start);
}

}  // namespace

std::string ProductCodeOf(const std::string& command)
{
    size_t rest = 0;
    std::string program = convert::ToLower(ProgramOf(command, &rest));
    if (!program.empty() && program.front() == '"') program.erase(0, 1);
    if (!program.empty() && program.back() == '"') program.pop_back();
    const size_t slash = program.find_last_of("\\/");
    if (slash != std::string::npos) program.erase(0, slash + 1);
    if (program != "msiexec" && program != "msiexec.exe") return "";
    for (size_t i = rest > 0 ? rest : 1; i + 1 < command.size(); ++i) {
        const bool switchStart = (command[i] == '/' || command[i] == '-') && command[i - 1] == ' ';
        const char letter = static_cast<char>(command[i + 1] | 0x20);
        if (!switchStart || (letter != 'i' && letter != 'x')) continue;
        size_t at = i + 2;
        while (at < command.size() && command[at] == ' ') ++at;
        if (IsProductCodeAt(command, at)) return command.substr(at, kProductCodeLength);
    }
    return "";
}

std::string RemovalCommand(const std::string& uninstallString)
{
    const std::string code = ProductCodeOf(uninstallString);
    if (code.empty()) return uninstallString;
    size_t rest = 0;
    return ProgramOf(uninstallString, &rest) + " /X" + code;
}

std::string EntryProductCode(const std::string& keyName, const std::string& uninstallString)
{
    const std::string code = ProductCodeOf(uninstallString);
    if (!code.empty()) return code;
    return keyName.size() == kProductCodeLength && IsProductCodeAt(keyName, 0) ? keyName : "";
}

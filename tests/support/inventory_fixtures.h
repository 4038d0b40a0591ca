#pragma once
// Uninstall entries as real installers leave them, with stand-in program
// folders under the prefix's Program Files folder, for the inventory's tests
// and its benchmark. Everything is written with the raw registry and file
// API, independent of the code under test.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "mainwindow/inventory.h"
#include "support/fixtures.h"

namespace invfx {

// Colours of the icon fixtures; an icon of none of them reads as Other.
enum Colour { Red, Green, Blue, Other };

// The prefix's Program Files and Windows folders, as Windows writes them
// ("C:\Program Files", "C:\windows"), without a trailing backslash.
std::string ProgramFiles();
std::string WindowsDir();

// Clears the Uninstall and UninstallCache keys and every folder that the
// functions below made.
void Reset();

// One file of a stand-in folder.
struct File {
    enum Kind { IconExe, NoIconExe, Ico, Data };
    std::string name;
    Kind kind = Data;
    Colour colour = Red;   // IconExe: its first icon; Ico: the icon's colour
    long long size = 0;    // Data: its size (sparse)
};
File IconExe(const std::string& name, Colour first = Red);
File NoIconExe(const std::string& name);
File Ico(const std::string& name, Colour colour);
File Data(const std::string& name, long long size);

// Makes the folder anew (C:\... path, with or without a trailing
// backslash) with the files; remembered for Reset. Returns the bytes
// written, so a test knows the size the folder must measure.
long long MakeFolder(const std::string& folder, std::initializer_list<File> files);
long long MakeFolder(const std::string& folder, const std::vector<File>& files);
// A folder that Reset removes (made by the test itself).
void Remember(const std::string& folder);

// A copy of the icon fixture program whose icon 0 has the given colour
// (icons 1 and 2 stay green and blue).
void MakeIconExe(const std::string& dest, Colour first);
// An .ico file of one colour, 16, 32 and 48 pixels.
void MakeIco(const std::string& dest, Colour colour);

// A 16-bit (NE) program of Wine's system folder with one icon.
std::string SixteenBitIconProgram();

// Damaged icon sources, made in folder: sorvanta.exe cut after its headers
// at 1, 4 and 64 KB, the icon fixture program and the 16-bit program cut
// inside their resources, an .ico cut at 3,000 bytes and an .ico whose
// header claims 65,535 images.
struct Damaged {
    std::string what;
    std::string path;
};
std::vector<Damaged> MakeDamagedIconSources(const std::string& folder);

// What an icon handle shows: its colour in the middle and its width.
Colour ColourOf(HICON icon);
int IconWidth(HICON icon);

// Cache values as the program stores them, read raw: the text of a
// REG_SZ, the decimal of a REG_DWORD; "" when missing. type gets the type.
std::string CacheValue(const std::string& key, const std::string& name, DWORD* type = nullptr);

// A row of the realistic table: the entry and what the inventory must make
// of it in an English locale.
struct Entry {
    std::string key;
    std::vector<fx::Value> values;
    std::string folder;  // FindLocation
    long icon = 0;       // IconCategory, or kOwnIcon + Colour
    long sizeKB = 0;     // GetProgramSize
    bool sizeCached = false;  // the measured size lands in the cache
    std::string date;    // GetInstallDate
    bool osUpdate = false;
};
constexpr long kOwnIcon = 100;

// The table: Windows Installer products with and without an Installer
// folder, InstallShield, Wise, Inno and plain uninstallers, hotfixes, 98SE
// keys, plain-number keys, system components, nameless entries, an entry
// whose folder is gone, DisplayIcon with quotes and index, sizes stored or
// measured, install dates in several forms. Seed makes the entries and
// their folders (after Reset) and returns the table with measured sizes
// filled in.
std::vector<Entry> SeedTable();

// n generated entries for the benchmark: each has a program folder with an
// exe named like its key (a good icon pick) and 11 small files (a size
// that lands in the cache); every fourth is a Windows Installer product
// with an Installer folder, every fourth names its icon in DisplayIcon.
// iconFile gets, per entry, the file whose icon the list will show.
void SeedGenerated(int n, std::vector<std::string>* keys, std::vector<std::string>* iconFiles);

}  // namespace invfx

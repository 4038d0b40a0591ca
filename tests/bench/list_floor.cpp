// The bare floor of a list build, as its own program: one opening of the
// Uninstall key, DisplayName and UninstallString of each subkey, and one
// small icon per entry from the file named on the same line of the list
// file given as the argument (one path a line, in subkey order). Its exit
// code is the number of icons it took.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> icons;
    if (argc > 1) {
        if (FILE* f = std::fopen(argv[1], "r")) {
            char line[MAX_PATH + 2];
            while (std::fgets(line, sizeof line, f)) {
                std::string s = line;
                while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
                icons.push_back(s);
            }
            std::fclose(f);
        }
    }
    HKEY list = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                      0, KEY_READ, &list) != ERROR_SUCCESS)
        return -1;
    long listed = 0, extracted = 0;
    char name[2048], text[2048];
    for (DWORD i = 0;; ++i) {
        DWORD n = sizeof name;
        if (RegEnumKeyExA(list, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY entry = nullptr;
        if (RegOpenKeyExA(list, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
        for (const char* value : {"DisplayName", "UninstallString"}) {
            DWORD size = sizeof text;
            RegQueryValueExA(entry, value, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        }
        RegCloseKey(entry);
        if (i < icons.size()) {
            HICON small = nullptr;
            ExtractIconExA(icons[i].c_str(), 0, nullptr, &small, 1);
            if (small) {
                ++extracted;
                DestroyIcon(small);
            }
        }
        ++listed;
    }
    RegCloseKey(list);
    std::printf("%ld entries, %ld icons\n", listed, extracted);
    // The bench checks that the floor did its whole work.
    return static_cast<int>(extracted);
}

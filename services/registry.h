#pragma once
// Registry access: the only code that calls the registry functions, always
// in their ANSI form. Each call opens and closes its own key; failures come
// back only as an empty text or an unchanged registry.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace Registry {

// The value as text: REG_DWORD as signed decimal, any other type as its
// first n - 1 bytes. "" when the key or value is missing or unreadable.
std::string GetString(HKEY root, const std::string& keyPath, const std::string& valueName);
// Several values of one key, opened once: element k is what GetString gives
// for the k-th name.
std::vector<std::string> GetStrings(HKEY root, const std::string& keyPath,
                                    std::initializer_list<const char*> valueNames);

// Writes a string (any type but 4) or a REG_DWORD (type 4), creating the
// key first, and flushes it. Text data given for type 4 is read as a number
// and rounded to the nearest whole number, ties to even; no number or out of
// the 32-bit range gives 0.
void SetValue(HKEY root, const std::string& keyPath, const std::string& valueName, long type,
              const std::string& data);
void SetValue(HKEY root, const std::string& keyPath, const std::string& valueName, long type,
              double data);

// The name of the subkey at index (from 0); "" past the last one or when
// the key is missing.
std::string EnumKey(HKEY root, const std::string& keyPath, long index);
// Every subkey name in the order of the positions EnumKey takes, the key
// opened once; empty when the key is missing.
std::vector<std::string> EnumKeys(HKEY root, const std::string& keyPath);

// Deletes the key with all its subkeys (subkeys first, depth first).
// Registry links are never followed: a link, and every key above it, stays.
// Refuses a root, a path of one level, a path with empty levels and the
// system's own branches (Software\Microsoft, ...\Uninstall itself and
// the like).
void DeleteKey(HKEY root, const std::string& keyPath);

}  // namespace Registry

#pragma once
// Small helpers the inventory's source files share.
#include <string>

#include "mainwindow/inventory.h"

namespace inventory_detail {

// The entry's own key and its subkey in the cache.
inline std::string EntryKey(const std::string& keyName)
{
    return std::string(keys::Uninstall) + "\\" + keyName;
}

inline std::string CacheKey(const std::string& keyName)
{
    return std::string(keys::Cache) + "\\" + keyName;
}

inline bool Contains(const std::string& text, const char* what)
{
    return text.find(what) != std::string::npos;
}

}  // namespace inventory_detail

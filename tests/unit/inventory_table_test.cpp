// The whole inventory over a table of entries as real installers leave
// them: folders, icons, sizes, dates and update keys, on a cold cache and
// again on the cache that the first pass filled.
#include <doctest.h>
#include <windows.h>

#include "mainwindow/inventory.h"
#include "support/fixtures.h"
#include "support/inventory_fixtures.h"

namespace {

std::string CommandOf(const invfx::Entry& e)
{
    for (const fx::Value& v : e.values)
        if (v.name == "UninstallString") return v.text;
    return "";
}

// The icon as the table writes it: a category, or kOwnIcon + its colour.
long IconResult(const Inventory& inv, const invfx::Entry& e, bool huge)
{
    const LONG_PTR h = inv.FindAndExtractMeIcon(e.key, CommandOf(e), huge);
    if (h <= 10) return static_cast<long>(h);
    HICON icon = reinterpret_cast<HICON>(h);
    const long result = invfx::kOwnIcon + invfx::ColourOf(icon);
    CHECK(invfx::IconWidth(icon) == (huge ? 48 : 16));
    DestroyIcon(icon);
    return result;
}

void CheckEntry(const Inventory& inv, const invfx::Entry& e)
{
    CAPTURE(e.key);
    const std::string command = CommandOf(e);
    CHECK(inv.FindLocation(e.key, command) == e.folder);
    CHECK(IconResult(inv, e, false) == e.icon);
    CHECK(IconResult(inv, e, true) == e.icon);
    CHECK(inv.GetProgramSize(e.key, command) == e.sizeKB);
    CHECK(inv.GetInstallDate(e.key) == e.date);
    CHECK(inv.IsOSUpdate(e.key) == e.osUpdate);
}

}  // namespace

TEST_CASE("every entry of the table, cold and warm")
{
    const std::vector<invfx::Entry> table = invfx::SeedTable();
    Inventory inv;
    for (const invfx::Entry& e : table) CheckEntry(inv, e);

    // What the first pass left in the cache.
    for (const invfx::Entry& e : table) {
        CAPTURE(e.key);
        CHECK(invfx::CacheValue(e.key, "EstimatedSize") ==
              (e.sizeCached ? std::to_string(e.sizeKB) : std::string()));
        CHECK(invfx::CacheValue(e.key, "FakeSize") == (e.sizeCached ? "2" : ""));
    }
    CHECK(invfx::CacheValue("{6F1A2B3C-1111-4A4A-9B9B-0123456789AB}", "FakeInstallerPath") ==
          invfx::WindowsDir() + "\\Installer\\{6F1A2B3C-1111-4A4A-9B9B-0123456789AB}");
    CHECK(invfx::CacheValue("{6F1A2B3C-2222-4A4A-9B9B-0123456789AB}", "FakeInstallerPath") == "2");
    for (const char* marked : {"{6F1A2B3C-1111-4A4A-9B9B-0123456789AB}",
                               "{6F1A2B3C-2222-4A4A-9B9B-0123456789AB}", "98SE_Fix"})
        CHECK(invfx::CacheValue(marked, "InstallLocation") == "2");
    // Refused folders are not marked.
    for (const char* refused : {"kb890830", "KB0123", "Loose"})
        CHECK(invfx::CacheValue(refused, "InstallLocation") == "");

    for (const invfx::Entry& e : table) CheckEntry(inv, e);
    invfx::Reset();
}

// Entry facts: sizes with the measured-size cache, publisher, single values
// of the shown entry and the row texts.
#include <doctest.h>
#include <windows.h>

#include "mainwindow/inventory.h"
#include "platform/runtime.h"
#include "support/fixtures.h"
#include "support/inventory_fixtures.h"

namespace {

// The size tests build real folders below this path, and the inventory has to find its way back to
// them from the entry's command line.
const std::string kPF = "C:\\Program Files";
// Cache key of the entry "Foo". The size tests all use that one entry name, so this path serves to
// seed, change and look for its cached values.
const std::string kCacheFoo = std::string(fx::kCache) + "\\Foo";

// A program folder of `files` equal files, `total` bytes in all.
std::string SizedFolder(int files, long long total)
{
    // The trailing backslash matters, because callers append "uninst.exe" or "more.dat" straight
    // to the returned folder. The tests never create the uninstaller they name, so it adds no
    // bytes.
    const std::string dir = kPF + "\\Sized\\";
    std::vector<invfx::File> list;
    // The integer division drops the remainder: 1536000 / 10 is exact, but 1536000 / 11 gives
    // files of 139636 bytes, 1535996 in all. Expected sizes must leave room for that loss.
    for (int i = 0; i < files; ++i)
        list.push_back(invfx::Data("sub\\f" + std::to_string(i) + ".dat", total / files));
    invfx::MakeFolder(dir, list);
    return dir;
}

// Every call builds a new Inventory, so a size that outlives a call comes from the registry or the
// disk and not from a member of the object.
long SizeOfFoo(const std::string& command)
{
    Inventory inv;
    return inv.GetProgramSize("Foo", command);
}

}  // namespace

// The folder would measure 1500 KB and has enough files to be cached, so a measurement would show
// twice: as a wrong size and as a cache key for Foo.
TEST_CASE("a stored EstimatedSize is the size; no folder is measured")
{
    invfx::Reset();
    const std::string dir = SizedFolder(11, 1536000);
    const std::string command = dir + "uninst.exe";
    // The stored size may be a DWORD or a text. Texts with a fraction round halves to the even
    // neighbour, so "1.5" and "2.5" both give 2. Blanks around the number and digit grouping are
    // accepted, and a number too large for a signed 32-bit value becomes 2147483647.
    struct Case {
        fx::Value stored;
        long kb;
    } cases[] = {
        {{"EstimatedSize", 2048}, 2048},
        {{"EstimatedSize", "2048"}, 2048},
        {{"EstimatedSize", " 300 "}, 300},
        {{"EstimatedSize", "1,024"}, 1024},  // the user's (US) digit grouping
        {{"EstimatedSize", "1.5"}, 2},
        {{"EstimatedSize", "2.5"}, 2},
        {{"EstimatedSize", "12 KB"}, 12},  // no number as a whole: its numeric reading
        {{"EstimatedSize", "5000000000"}, 2147483647},  // beyond 32 bits: the largest size
        {{"EstimatedSize", 0x7FFFFFFF}, 2147483647},
    };
    for (const Case& c : cases) {
        CAPTURE(c.stored.text);
        CAPTURE(c.stored.number);
        fx::AddEntry("Foo", {{"UninstallString", command}, c.stored});
        CHECK(SizeOfFoo(command) == c.kb);
        // No key at all may appear: the stored size is not copied into the cache.
        CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, kCacheFoo));
    }
    invfx::Reset();
}

TEST_CASE("a folder of more than 10 files is measured once, then read from the cache")
{
    invfx::Reset();
    const std::string dir = SizedFolder(11, 1536000);
    const std::string command = dir + "uninst.exe";
    fx::AddEntry("Foo", {{"UninstallString", command}});
    // The files hold 1535996 bytes, which is 1499.996 KB and rounds to 1500.
    CHECK(SizeOfFoo(command) == 1500);
    DWORD type = 0;
    CHECK(invfx::CacheValue("Foo", "EstimatedSize", &type) == "1500");
    CHECK(type == REG_DWORD);
    // FakeSize 2 goes with a finished measurement, while 1 asks for a new one. The type is checked
    // as well because CacheValue returns the number as text.
    CHECK(invfx::CacheValue("Foo", "FakeSize", &type) == "2");
    CHECK(type == REG_DWORD);

    // The folder grows; the cached size stays.
    fx::MakeFile(dir + "more.dat", 1024000);
    // The new file adds exactly 1000 KB, so a fresh measurement would give 2500 here.
    CHECK(SizeOfFoo(command) == 1500);

    // FakeSize 1: measured again, also over the entry's own size.
    fx::SetDword(HKEY_LOCAL_MACHINE, kCacheFoo, "FakeSize", 1);
    // The entry now offers 2048 and the cache still holds 1500, so only a new measurement can give
    // the 2500 expected next.
    fx::AddEntry("Foo", {{"UninstallString", command}, {"EstimatedSize", 2048}});
    CHECK(SizeOfFoo(command) == 2500);
    CHECK(invfx::CacheValue("Foo", "EstimatedSize") == "2500");
    // Measuring sets FakeSize back to 2. That ends the request, and the next call can return the
    // entry's 2048 although 2500 is cached.
    CHECK(invfx::CacheValue("Foo", "FakeSize") == "2");
    // And now the entry's own size counts again.
    CHECK(SizeOfFoo(command) == 2048);
    invfx::Reset();
}

TEST_CASE("a folder of 10 files or fewer is measured on every call")
{
    invfx::Reset();
    // Ten files is the upper end of the uncached range, and 1536000 divides evenly by 10, so the
    // size is exactly 1500 KB.
    const std::string dir = SizedFolder(10, 1536000);
    const std::string command = dir + "uninst.exe";
    fx::AddEntry("Foo", {{"UninstallString", command}});
    CHECK(SizeOfFoo(command) == 1500);
    CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, kCacheFoo));
    // These 10240 bytes add 10 KB and the file is the eleventh, so one call both sees the growth
    // and writes the cache. A size cached earlier would have answered 1500.
    fx::MakeFile(dir + "more.dat", 10240);
    CHECK(SizeOfFoo(command) == 1510);  // 11 files now: cached from here on
    CHECK(invfx::CacheValue("Foo", "EstimatedSize") == "1510");
    invfx::Reset();
}

TEST_CASE("measured sizes round halves to the even neighbour")
{
    invfx::Reset();
    // 1536 bytes are 1.5 KB and 2560 are 2.5 KB, and both give 2, while 3584 are 3.5 KB and give
    // 4. Half a kilobyte is 512 bytes, so 511 falls to 0 and 513 rises to 1.
    struct Case {
        long long bytes;
        long kb;
    } cases[] = {{1536, 2}, {2560, 2}, {3584, 4}, {1535, 1}, {511, 0}, {513, 1}, {0, 0}};
    for (const Case& c : cases) {
        CAPTURE(c.bytes);
        // A single file keeps the division in SizedFolder exact and stays below the cache limit,
        // so no row can read the size of the row before it.
        const std::string dir = SizedFolder(1, c.bytes);
        fx::AddEntry("Foo", {{"UninstallString", dir + "x.exe"}});
        CHECK(SizeOfFoo(dir + "x.exe") == c.kb);
    }
    invfx::Reset();
}

TEST_CASE("sizes that the cache or no folder decide")
{
    invfx::Reset();
    const std::string dir = SizedFolder(11, 1536000);
    const std::string command = dir + "uninst.exe";

    // The cache's size when the entry has none (or 0).
    fx::SetDword(HKEY_LOCAL_MACHINE, kCacheFoo, "EstimatedSize", 333);
    // 333 is neither the folder's 1500 nor a size of the entry, so it shows that the cache
    // answered. FakeSize is absent here, and the cached size counts without it.
    fx::AddEntry("Foo", {{"UninstallString", command}});
    CHECK(SizeOfFoo(command) == 333);
    fx::AddEntry("Foo", {{"UninstallString", command}, {"EstimatedSize", "0"}});
    CHECK(SizeOfFoo(command) == 333);
    // The folder has to be measured next, and the cached 333 would answer first if it stayed.
    fx::ClearCache();

    // Negative stored sizes mean nothing: the folder is measured.
    fx::AddEntry("Foo", {{"UninstallString", command}, {"EstimatedSize", static_cast<DWORD>(0xFFFFFFFF)}});
    CHECK(SizeOfFoo(command) == 1500);
    // Eleven files mean that the 1500 just measured was cached. Left in place, it would answer the
    // next check without showing how "-5" is treated.
    fx::ClearCache();
    fx::AddEntry("Foo", {{"UninstallString", command}, {"EstimatedSize", "-5"}});
    CHECK(SizeOfFoo(command) == 1500);
    fx::ClearCache();

    // No folder, or a folder text holding ".exe": no size.
    const char* none[] = {"MsiExec.exe /X{0A1B}", "uninst.exe", "C:\\Program Files\\uninst.exe"};
    for (const char* c : none) {
        CAPTURE(c);
        fx::AddEntry("Foo", {{"UninstallString", c}});
        CHECK(SizeOfFoo(c) == 0);
    }
    // The command's folder would give 1500. A result of 0 shows that an unusable InstallLocation
    // is not replaced by the folder of the command.
    fx::AddEntry("Foo", {{"UninstallString", command}, {"InstallLocation", dir + "app.exe"}});
    CHECK(SizeOfFoo(command) == 0);
    fx::AddEntry("Foo", {{"UninstallString", command}, {"InstallLocation", kPF + "\\Missing"}});
    CHECK(SizeOfFoo(command) == 0);
    // A size of 0 is not cached. The value is tested rather than the key, because the key may
    // exist for another reason, such as the InstallLocation mark of a command without a folder.
    CHECK_FALSE(fx::ValueExists(HKEY_LOCAL_MACHINE, kCacheFoo, "EstimatedSize"));
    invfx::Reset();
}

TEST_CASE("a measured size beyond the 32-bit range of KB is the largest size")
{
    invfx::Reset();
    const std::string dir = kPF + "\\Huge\\";
    std::vector<invfx::File> files;
    // The sum is 3300000000000 bytes, or 3222656250 KB, which is above 2147483647. Eleven files
    // are needed for the capped size to reach the cache too.
    for (int i = 0; i < 11; ++i)
        files.push_back(invfx::Data("part" + std::to_string(i), 300000000000LL));  // sparse
    invfx::MakeFolder(dir, files);
    fx::AddEntry("Foo", {{"UninstallString", dir + "x.exe"}});
    CHECK(SizeOfFoo(dir + "x.exe") == 2147483647);
    CHECK(invfx::CacheValue("Foo", "EstimatedSize") == "2147483647");
    invfx::Reset();
}

TEST_CASE("GetALoadOfInfo: the name, then publisher, version and date lines")
{
    invfx::Reset();
    Inventory inv;
    // The expected texts are put together from the resource strings, so they hold for any wording.
    // The REQUIREs below stop the test when a label is empty, since a missing label could then not
    // be noticed.
    const std::string by = inv.Localized(29), version = inv.Localized(30),
                      installed = inv.Localized(31), hint = inv.Localized(42);
    REQUIRE(!by.empty());
    REQUIRE(!version.empty());
    REQUIRE(!installed.empty());
    REQUIRE(!hint.empty());
    CHECK(by == ui::LoadResString(29));
    CHECK(inv.Localized(99999) == "");

    // The hint follows when there is neither publisher nor version; a date alone does not suppress
    // it. A VersionMajor other than 0 wins over DisplayVersion and is joined to VersionMinor by a
    // dot, so 2 and 5 give "2.5" and a missing minor leaves "3.". With a major of 0 the
    // DisplayVersion is shown.
    struct Case {
        const char* key;
        std::vector<fx::Value> values;
        std::string shortText;
        std::string longText;
    } cases[] = {
        {"Full",
         {{"DisplayName", "Foo"}, {"Publisher", "Acme"}, {"DisplayVersion", "1.0"},
          {"InstallDate", "20070113"}},
         "Foo",
         "Foo\r\n" + by + "Acme\r\n" + version + "1.0" + installed + "2007-01-13"},
        {"DateOnly", {{"DisplayName", "Foo"}, {"InstallDate", "20070113"}}, "Foo",
         "Foo" + installed + "2007-01-13\r\n\r\n" + hint},
        {"NameOnly", {{"DisplayName", "Foo"}}, "Foo", "Foo\r\n\r\n" + hint},
        {"PublisherOnly", {{"DisplayName", "Foo"}, {"Publisher", "Acme"}}, "Foo",
         "Foo\r\n" + by + "Acme"},
        {"Major",
         {{"DisplayName", "Foo"}, {"VersionMajor", 2}, {"VersionMinor", 5}, {"DisplayVersion", "2.5.1234"}},
         "Foo", "Foo\r\n" + version + "2.5"},
        {"MajorOnly", {{"DisplayName", "Foo"}, {"VersionMajor", 3}}, "Foo", "Foo\r\n" + version + "3."},
        {"MajorZero",
         {{"DisplayName", "Foo"}, {"VersionMajor", 0}, {"VersionMinor", 7}, {"DisplayVersion", "2.5.1234"}},
         "Foo", "Foo\r\n" + version + "2.5.1234"},
        {"Nameless", {{"UninstallString", "x.exe"}, {"Publisher", "Acme"}}, "<<Nameless>>",
         "<<Nameless>>\r\n" + by + "Acme"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.key);
        // The Inventory was built before this entry existed, so the texts must be read from the
        // registry at the time of the call.
        fx::AddEntry(c.key, c.values);
        CHECK(inv.GetALoadOfInfo(c.key, false) == c.shortText);
        CHECK(inv.GetALoadOfInfo(c.key, true) == c.longText);
    }
    // Without a DisplayName, or without the entry, the key name in double angle brackets stands in
    // for the name.
    CHECK(inv.GetALoadOfInfo("Missing", false) == "<<Missing>>");
    CHECK(inv.GetPublisher("Full") == "Acme");
    CHECK(inv.GetPublisher("NameOnly") == "");
    invfx::Reset();
}

TEST_CASE("GetSpecialValue reads the entry shown in the details pane")
{
    invfx::Reset();
    Inventory inv;
    fx::AddEntry("Shown", {{"HelpLink", "http://example.com/help"}, {"NoModify", 1}});
    fx::AddEntry("Other", {{"HelpLink", "http://other.example.com"}});
    // SelKeyName alone picks the entry, as GetSpecialValue takes just the value's name. A DWORD
    // such as NoModify comes back as decimal text.
    inv.SelKeyName = "Shown";
    CHECK(inv.GetSpecialValue("HelpLink") == "http://example.com/help");
    CHECK(inv.GetSpecialValue("NoModify") == "1");
    CHECK(inv.GetSpecialValue("Contact") == "");
    inv.SelKeyName = "Other";
    CHECK(inv.GetSpecialValue("HelpLink") == "http://other.example.com");

    // No entry shown: never a value of the Uninstall key itself.
    fx::SetString(HKEY_LOCAL_MACHINE, fx::kUninstall, "HelpLink", "http://wrong.example.com");
    // An empty key name appended to the Uninstall path would lead to the Uninstall key itself,
    // where the value planted above would be found.
    inv.SelKeyName = "";
    CHECK(inv.GetSpecialValue("HelpLink") == "");
    HKEY h;
    // The planted value sits on the Uninstall key and not in an entry, so it is deleted by hand
    // before later tests can meet it.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, fx::kUninstall, 0, KEY_ALL_ACCESS, &h) == ERROR_SUCCESS) {
        RegDeleteValueA(h, "HelpLink");
        RegCloseKey(h);
    }
    invfx::Reset();
}

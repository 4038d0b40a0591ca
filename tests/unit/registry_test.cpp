// Registry access against the prefix's real registry; values are written
// and checked with the raw fixtures, never with the code under test.
#include <doctest.h>
#include <windows.h>

#include "services/registry.h"
#include "support/fixtures.h"

namespace {

const std::string kBase = "Software\\SorvantaTests\\Registry";
const HKEY kLM = HKEY_LOCAL_MACHINE;

// Deletes the test tree at both ends: before, so that leftovers of an aborted run cannot pass for
// results, and after, so that nothing stays behind. The destructor also runs when a failed REQUIRE
// leaves the test early.
struct Fresh {
    Fresh() { fx::DeleteTree(kLM, kBase); }
    ~Fresh() { fx::DeleteTree(kLM, kBase); }
};

}  // namespace

TEST_CASE("GetString reads every value type as text")
{
    Fresh fresh;
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
        std::string expected;
    };
    // Gives the four bytes as they lie in memory, which is how the registry holds a REG_DWORD. The
    // explicit length matters because the bytes may be zeros, which would otherwise end the
    // string.
    auto dword = [](DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // Numbers read as signed, so all bits set gives -1. For the other types the text is the data
    // less its last byte, whatever that byte is: 9 bytes of the multi-string give 8, and 3 binary
    // bytes give 2. Variables are not expanded. The limit is 2048 bytes with the terminator: 2047
    // letters come back whole, 2048 letters give an empty string and not a cut one.
    const Case cases[] = {
        {"eight digits", REG_DWORD, dword(12345678), "12345678"},
        {"all bits", REG_DWORD, dword(0xFFFFFFFF), "-1"},
        {"zero", REG_DWORD, dword(0), "0"},
        {"big positive", REG_DWORD, dword(2147483647), "2147483647"},
        {"abc", REG_SZ, std::string("abc", 4), "abc"},
        {"terminator only", REG_SZ, std::string("\0", 1), ""},
        {"no data", REG_SZ, std::string(), ""},
        {"expand", REG_EXPAND_SZ, std::string("%windir%\\x\0", 11), "%windir%\\x"},
        {"multi", REG_MULTI_SZ, std::string("one\0two\0\0", 9), std::string("one\0two\0", 8)},
        {"binary", REG_BINARY, std::string("\x01\x02\x03", 3), std::string("\x01\x02", 2)},
        {"longest", REG_SZ, std::string(2047, 'x') + '\0', std::string(2047, 'x')},
        {"too long", REG_SZ, std::string(2048, 'x') + '\0', ""},
        {"cyrillic", REG_SZ, std::string("\xCF\xF0\xE8\0", 4), "\xCF\xF0\xE8"},
    };
    // All values are written before the first read, so each read has to pick its own by name from
    // among the others.
    for (const Case& c : cases)
        fx::SetRaw(kLM, kBase, c.name, c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK(Registry::GetString(kLM, kBase, c.name) == c.expected);
    }
}

TEST_CASE("GetString of what is missing is empty")
{
    Fresh fresh;
    // This value makes the key exist, so the first check below misses only the name and the second
    // only the key. The third passes an empty path.
    fx::SetString(kLM, kBase, "there", "x");
    CHECK(Registry::GetString(kLM, kBase, "missing") == "");
    CHECK(Registry::GetString(kLM, kBase + "\\NoSuchKey", "there") == "");
    CHECK(Registry::GetString(kLM, "", "there") == "");
}

TEST_CASE("EnumKey walks the subkeys and ends with an empty name")
{
    Fresh fresh;
    for (const char* k : {"Alpha", "Beta", "Gamma"})
        fx::SetString(kLM, kBase + "\\Walk\\" + k, "v", "1");
    std::string names;
    long i = 0;
    // No subkey has an empty name, so one can mark the end. The index is declared outside the loop
    // because its final value, 3, is the number of subkeys walked.
    for (std::string n; !(n = Registry::EnumKey(kLM, kBase + "\\Walk", i)).empty(); ++i)
        names += n + ";";
    CHECK(i == 3);
    CHECK(names == "Alpha;Beta;Gamma;");
    CHECK(Registry::EnumKey(kLM, kBase + "\\Walk", 3) == "");
    CHECK(Registry::EnumKey(kLM, kBase + "\\Walk", -1) == "");
    CHECK(Registry::EnumKey(kLM, kBase + "\\Missing", 0) == "");
}

TEST_CASE("SetValue of a number: nearest whole, ties to even, 0 when none or out of range")
{
    Fresh fresh;
    struct Case {
        const char* text;
        double number;
        DWORD expected;
    };
    // Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4. The range is that of a signed
    // 32-bit number, so 2147483647 is kept, 2147483648 becomes 0, and -2147483648 still fits as
    // 0x80000000.
    const Case cases[] = {
        {"2", 2, 2},
        {"2.5", 2.5, 2},
        {"3.5", 3.5, 4},
        {"1234.5", 1234.5, 1234},
        {"-2.5", -2.5, static_cast<DWORD>(-2)},
        {"-1", -1, 0xFFFFFFFF},
        {"abc", 0, 0},
        {"1e12", 1e12, 0},
        {"2147483647", 2147483647.0, 2147483647},
        {"2147483648", 2147483648.0, 0},
        {"-2147483648", -2147483648.0, 0x80000000},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        // Each case runs twice, first with the double and then with its text, and both must store
        // the same number.
        for (int asText = 0; asText < 2; ++asText) {
            // None of the cases expects 12345, so a call that wrote nothing would show up. This
            // matters most for the cases that expect 0, which has to be really written.
            fx::SetDword(kLM, kBase, "n", 12345);
            if (asText)
                Registry::SetValue(kLM, kBase, "n", 4, std::string(c.text));
            else
                Registry::SetValue(kLM, kBase, "n", 4, c.number);
            DWORD type = 0;
            std::string bytes;
            REQUIRE(fx::ReadRaw(kLM, kBase, "n", &type, &bytes));
            CHECK(type == REG_DWORD);
            // Guards the copy below, which reads four bytes whatever the size of the data.
            REQUIRE(bytes.size() == 4);
            DWORD v;
            memcpy(&v, bytes.data(), 4);
            CHECK(v == c.expected);
        }
    }
}

TEST_CASE("SetValue of a string writes REG_SZ with its terminator, whatever the type")
{
    Fresh fresh;
    struct Case {
        long type;
        std::string data;
    };
    // Types 2 and 7 are REG_EXPAND_SZ and REG_MULTI_SZ, yet the value is stored as REG_SZ. All
    // cases share one value name, so each must also replace the one before: the empty string after
    // "0" has to leave a single terminator byte.
    const Case cases[] = {{1, "0"}, {1, ""}, {2, "%windir%"}, {7, "x"}, {1, "\xCF\xF0\xE8"}};
    for (const Case& c : cases) {
        CAPTURE(c.data);
        Registry::SetValue(kLM, kBase, "s", c.type, c.data);
        DWORD type = 0;
        std::string bytes;
        REQUIRE(fx::ReadRaw(kLM, kBase, "s", &type, &bytes));
        CHECK(type == REG_SZ);
        CHECK(bytes == c.data + '\0');
        CHECK(Registry::GetString(kLM, kBase, "s") == c.data);
    }
    // A number for a string value becomes its text.
    Registry::SetValue(kLM, kBase, "s", 1, 2.5);
    CHECK(Registry::GetString(kLM, kBase, "s") == "2.5");
}

TEST_CASE("SetValue creates the key and every key above it")
{
    Fresh fresh;
    std::string key = kBase + "\\UninstallCache\\Entry";
    // Without this the test could pass on a key left from before, and would not show that the
    // levels above the entry were created too.
    REQUIRE_FALSE(fx::KeyExists(kLM, kBase));
    Registry::SetValue(kLM, key, "FakeSize", 4, 2.0);
    CHECK(fx::KeyExists(kLM, key));
    CHECK(Registry::GetString(kLM, key, "FakeSize") == "2");
}

TEST_CASE("DeleteKey removes the key with all its subkeys")
{
    Fresh fresh;
    std::string key = kBase + "\\Victim";
    fx::SetString(kLM, key, "v", "1");
    // A has two subkeys of its own. Windows NT refuses to delete a key that still has subkeys, so
    // the deletion must work from the bottom up, and a walk by rising index would skip A2 once A1
    // was gone.
    fx::SetString(kLM, key + "\\A\\A1", "v", "1");
    fx::SetString(kLM, key + "\\A\\A2", "v", "1");
    fx::SetString(kLM, key + "\\B", "v", "1");
    // Shares its parent with the victim, to show that the deletion goes down from the given key
    // and neither up nor sideways.
    fx::SetString(kLM, kBase + "\\Sibling", "v", "1");
    Registry::DeleteKey(kLM, key);
    CHECK_FALSE(fx::KeyExists(kLM, key));
    CHECK(fx::KeyExists(kLM, kBase + "\\Sibling"));

    // Missing: nothing changes.
    Registry::DeleteKey(kLM, key);
    CHECK(fx::KeyExists(kLM, kBase + "\\Sibling"));

    // Under the current user as Cleanup does.
    std::string user = "Software\\SorvantaTestsUser";
    // Two levels are the shortest path these tests see deleted; the next test has "Software" alone
    // refused.
    fx::SetString(HKEY_CURRENT_USER, user + "\\Sub", "v", "1");
    Registry::DeleteKey(HKEY_CURRENT_USER, user);
    CHECK_FALSE(fx::KeyExists(HKEY_CURRENT_USER, user));
}

TEST_CASE("DeleteKey refuses roots, single levels, empty levels and system branches")
{
    Fresh fresh;
    // These three keys lie below paths that are refused: the Uninstall key, a single level, and
    // the test tree, which the malformed paths would reach if empty levels were dropped.
    fx::SetString(kLM, fx::kUninstall + std::string("\\SorvantaKeep"), "v", "1");
    fx::SetString(HKEY_CURRENT_USER, "SorvantaTop\\Sub", "v", "1");
    fx::SetString(kLM, kBase + "\\Keep", "v", "1");
    // The mixed spellings of Software and Microsoft show that case does not get a path past the
    // refusal. A closing, doubled or leading backslash makes an empty level, which is refused and
    // not tidied away.
    const char* refused[] = {
        "",
        "\\",
        "SorvantaTop",
        "Software",
        "SOFTWARE\\Microsoft",
        "Software\\Classes",
        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\",
        "software\\microsoft\\windows\\currentversion",
        "Software\\SorvantaTests\\\\Registry",
        "\\Software\\SorvantaTests\\Registry",
    };
    // Each path is tried under both roots, and the keys are checked again after each one, so a
    // failure names the path that did the damage.
    for (const char* path : refused) {
        CAPTURE(path);
        Registry::DeleteKey(kLM, path);
        Registry::DeleteKey(HKEY_CURRENT_USER, path);
        CHECK(fx::KeyExists(kLM, "Software\\Microsoft\\Windows\\CurrentVersion"));
        CHECK(fx::KeyExists(kLM, fx::kUninstall + std::string("\\SorvantaKeep")));
        CHECK(fx::KeyExists(HKEY_CURRENT_USER, "SorvantaTop\\Sub"));
        CHECK(fx::KeyExists(kLM, kBase + "\\Keep"));
    }
    // Fresh covers only the test tree under HKEY_LOCAL_MACHINE, so the two keys planted outside it
    // are removed by hand.
    fx::DeleteTree(HKEY_CURRENT_USER, "SorvantaTop");
    fx::RemoveEntry("SorvantaKeep");
}

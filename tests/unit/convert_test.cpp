// Number, date and text conversions. Runs again under German and Russian
// (decimal comma, other date forms).
// ctest-locales: de_DE.UTF-8 ru_RU.UTF-8
#include <doctest.h>
#include <windows.h>

#include <cstdlib>

#include "services/convert.h"

namespace {

// An unset variable becomes an empty text, as a std::string must not be built from a null pointer.
// The tests take empty to mean the default run with a decimal point.
std::string Lang()
{
    const char* l = std::getenv("SORVANTA_LANG");
    return l ? l : "";
}

// The buffer starts empty, so a failed call gives an empty separator.
std::string Sep()
{
    char buf[8] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf);
    return buf;
}

// The text with "," standing for the user's decimal separator.
std::string Local(std::string s)
{
    // Just the first comma is replaced, so an expected text may hold one at most; a text without a
    // comma, such as "12345", comes back unchanged.
    size_t at = s.find(',');
    if (at != std::string::npos)
        s.replace(at, 1, Sep());
    return s;
}

}  // namespace

TEST_CASE("the test locale is the one asked for")
{
    // rfind at position 0 is a test for the beginning, so "de_DE.UTF-8" matches. Under other named
    // locales neither check applies.
    if (Lang().rfind("de_DE", 0) == 0 || Lang().rfind("ru_RU", 0) == 0)
        CHECK(Sep() == ",");
    if (Lang().empty())
        CHECK(Sep() == ".");
}

TEST_CASE("Val reads the leading number of a text")
{
    struct Case {
        const char* text;
        double expected;
    };
    // Blanks, tabs and line ends are skipped even inside a number, so "1 2 3" is 123. Reading
    // stops at the first character that does not fit: "1.2.3" gives 1.2. D works as an exponent
    // letter like E, an exponent without digits is ignored, and numbers too large or too small for
    // a double give 0.
    const Case cases[] = {
        {"2", 2},          {" 2", 2},          {"2.0", 2},        {"  -3.25xyz", -3.25},
        {"+7", 7},         {"1 2 3", 123},     {"- 4", -4},       {"\t5\n", 5},
        {"12345a", 12345}, {"1e10", 1e10},     {"1E3", 1000},     {"2d2", 200},
        {"1.5e-2", 0.015}, {"1e", 1},          {"1e+", 1},        {".5", 0.5},
        {"1.2.3", 1.2},    {"1,5", 1},         {"abc", 0},        {"", 0},
        {"-", 0},          {".", 0},           {"--3", 0},        {"0x1A", 0},
        {"007", 7},        {"1e400", 0},       {"0.1", 0.1},      {"123456789012345678901", 1.2345678901234568e20},
        {"2048", 2048},    {"3000000000", 3e9}, {"1e-400", 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CHECK(convert::Val(c.text) == c.expected);
    }
    // A decimal comma is never a decimal point here.
    CHECK(convert::Val("2,5") == 2);
}

TEST_CASE("RoundHalfEven and ToLong")
{
    struct Case {
        double v;
        double rounded;
    };
    // Halves go to the even neighbour: 2.5 to 2, but 3.5 to 4. 2.5000000000000004 is the next
    // double above 2.5 and so is no longer a half. 4503599627370495.5 lies just below 2^52, the
    // last range where doubles still have halves.
    const Case cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4},        {0.5, 0},
                          {1.5, 2},   {2.4, 2},   {2.6, 3},   {-0.4, 0},         {1234.5, 1234},
                          {1e20, 1e20}, {2.5000000000000004, 3}, {4503599627370495.5, 4503599627370496.0}};
    for (const Case& c : cases) {
        CAPTURE(c.v);
        CHECK(convert::RoundHalfEven(c.v) == c.rounded);
    }
    long out = 99;
    CHECK(convert::ToLong(2147483647.4, &out));
    CHECK(out == 2147483647);
    // Rounding comes before the range check: the half goes to the even -2147483648, which still
    // fits a 32-bit long.
    CHECK(convert::ToLong(-2147483648.5, &out));
    CHECK(out == -2147483648L);
    // Here the half goes up to the even 2147483648, one too many, so the call fails and sets the
    // result to 0.
    CHECK_FALSE(convert::ToLong(2147483647.5, &out));
    CHECK(out == 0);
    CHECK_FALSE(convert::ToLong(1e12, &out));
    // The result is 0 already, so it is changed first to show that the call with NaN writes it
    // too.
    out = 5;
    CHECK_FALSE(convert::ToLong(0.0 / 0.0, &out));
    CHECK(out == 0);
}

TEST_CASE("FormatSizeNumber: two decimals, no grouping, the user's separator")
{
    struct Case {
        double v;
        const char* expected;
    };
    // Halves go away from zero here, unlike RoundHalfEven: 1.125 gives 1,13. The decimal value
    // counts, not the exact binary one: the double for 1.005 lies slightly below it and still
    // gives 1,01.
    const Case cases[] = {
        {2, "2,00"},          {1.5, "1,50"},        {0, "0,00"},          {0.001, "0,00"},
        {0.005, "0,01"},      {1.125, "1,13"},      {1.005, "1,01"},      {9.999, "10,00"},
        {1234567.891, "1234567,89"}, {1023.999, "1024,00"}, {2048.0 / 1024, "2,00"},
        {3000001000.0 / 1024 / 1024, "2861,02"},   {0.1, "0,10"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.v);
        CHECK(convert::FormatSizeNumber(c.v) == Local(c.expected));
    }
}

TEST_CASE("NumberToText gives the shortest text of up to 15 digits")
{
    struct Case {
        double v;
        const char* expected;
    };
    // Rounding to 15 digits turns 0.1 + 0.2 into 0,3. 1e15 would need 16 digits and takes the
    // exponent form, as does 0.00001, while 0.0001 is still written out.
    const Case cases[] = {
        {12345, "12345"},
        {-1234, "-1234"},
        {1e10, "10000000000"},
        {0, "0"},
        {2.5, "2,5"},
        {-0.75, "-0,75"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e20, "1,5E+20"},
        {0.0001, "0,0001"},
        {0.00001, "1E-05"},
        {2147483648.0, "2147483648"},
        {1e100, "1E+100"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.v);
        CHECK(convert::NumberToText(c.v) == Local(c.expected));
    }
    // Whole numbers read back as themselves: the plain-number test relies on it.
    for (const char* t : {"12345", "-1234", "98765432"})
        CHECK(convert::NumberToText(convert::Val(t)) == t);
    // Each of these reads as a number but is written differently: "012345" comes back as "12345"
    // and "+5" as "5".
    for (const char* t : {"012345", "1e10", "12345a", "+5"})
        CHECK(convert::NumberToText(convert::Val(t)) != t);
}

TEST_CASE("TextToDate reads plain day numbers and the user's date forms")
{
    auto ymd = [](const std::string& text, SYSTEMTIME* st) { return convert::TextToDate(text, st); };
    SYSTEMTIME st = {};
    // Days count from 30 December 1899 as day 0, so 39095 is 13 January 2007.
    REQUIRE(ymd("39095", &st));
    CHECK(st.wYear == 2007);
    CHECK(st.wMonth == 1);
    CHECK(st.wDay == 13);
    REQUIRE(ymd("0", &st));
    CHECK((st.wYear == 1899 && st.wMonth == 12 && st.wDay == 30));
    // The last day accepted, with blanks around it allowed; the next number is refused.
    REQUIRE(ymd(" 2958465 ", &st));
    CHECK((st.wYear == 9999 && st.wMonth == 12 && st.wDay == 31));
    CHECK_FALSE(ymd("2958466", &st));
    // Digits alone are taken as a day number, so this is far past the last day and not a date in
    // year, month, day order.
    CHECK_FALSE(ymd("20070113", &st));
    CHECK_FALSE(ymd("n/a", &st));
    CHECK_FALSE(ymd("", &st));
    CHECK_FALSE(ymd("   ", &st));

    std::string date;
    if (Lang().rfind("de_DE", 0) == 0 || Lang().rfind("ru_RU", 0) == 0)
        date = "13.01.2007";
    else if (Lang().empty())
        date = "1/13/2007";
    if (!date.empty()) {
        // Cleared so that nothing left by the earlier calls can pass the checks.
        st = {};
        REQUIRE(ymd(date, &st));
        CHECK(st.wYear == 2007);
        CHECK(st.wMonth == 1);
        CHECK(st.wDay == 13);
    }
}

TEST_CASE("ToLower, Trim and Replace")
{
    CHECK(convert::ToLower("C:\\Program Files\\FOO") == "c:\\program files\\foo");
    CHECK(convert::ToLower("") == "");
    // The length is given because a plain literal would end at the NUL; the letter after it must
    // be lowered as well.
    CHECK(convert::ToLower(std::string("A\0B", 3)) == std::string("a\0b", 3));
    CHECK(convert::ToLower("\xC0\xC9") == "\xE0\xE9");  // A and E with accents in 1252 and 1251

    CHECK(convert::Trim("  a b  ") == "a b");
    // Blanks alone are trimmed; tabs stay.
    CHECK(convert::Trim("\ta\t") == "\ta\t");
    CHECK(convert::Trim("   ") == "");
    CHECK(convert::Trim("") == "");

    // The inserted text is not searched again, or this would never end. Matches are taken from the
    // left without overlap, so "aaa" gives "ba", and an empty search text changes nothing.
    CHECK(convert::Replace("a-b-c", "-", "--") == "a--b--c");
    CHECK(convert::Replace("aaa", "aa", "b") == "ba");
    CHECK(convert::Replace("abc", "", "x") == "abc");
    CHECK(convert::Replace("abc", "abc", "") == "");
    CHECK(convert::Replace("xyz", "q", "r") == "xyz");
}

// Install dates as the list shows them, in the English and the German
// locale (the German run is made by ctest with SORVANTA_LANG).
// ctest-locales: de_DE.UTF-8
#include <doctest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "mainwindow/inventory.h"
#include "support/fixtures.h"
#include "support/inventory_fixtures.h"

namespace {

bool German()
{
    const char* lang = std::getenv("SORVANTA_LANG");
    return lang && std::string(lang).compare(0, 2, "de") == 0;
}

std::string DateOf(const fx::Value& stored)
{
    fx::AddEntry("Dated", {{"UninstallString", "x.exe"}, stored});
    Inventory inv;
    return inv.GetInstallDate("Dated");
}

}  // namespace

TEST_CASE("install dates in every stored form")
{
    invfx::Reset();
    struct Case {
        fx::Value stored;
        const char* shown;
    } cases[] = {
        {{"InstallDate", "20070113"}, "2007-01-13"},
        {{"InstallDate", 20070113}, "2007-01-13"},
        {{"InstallDate", "39095"}, "2007-01-13"},
        {{"InstallDate", 39095}, "2007-01-13"},
        {{"InstallDate", "2958465"}, "9999-12-31"},  // the last day a date can have
        {{"InstallDate", "n/a"}, "n/a"},
        {{"InstallDate", ""}, ""},
        {{"Other", "x"}, ""},
        {{"InstallDate", "12345678"}, "1234-56-78"},  // 8 characters that are no date
        {{"InstallDate", "2007-01-13"}, "2007-01-13"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.stored.text);
        CAPTURE(c.stored.number);
        CHECK(DateOf(c.stored) == c.shown);
    }
    char shortDate[80] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, shortDate, sizeof shortDate);
    CAPTURE(shortDate);
    if (German()) {
        CHECK(DateOf({"InstallDate", "13.01.2007"}) == "2007-01-13");
    } else {
        CHECK(DateOf({"InstallDate", "1/13/2007"}) == "2007-01-13");
    }
    invfx::Reset();
}

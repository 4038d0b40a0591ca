#include "services/convert.h"

#include <oleauto.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace convert {

namespace {

// A decimal number 0.digits x 10^point, digits without leading or trailing
// zeros ("" is zero).
struct Decimal {
    std::string digits;
    int point = 0;
};

// Big unsigned integer, base 10^9, least significant limb first.
using Big = std::vector<uint32_t>;
constexpr uint32_t kLimb = 1000000000u;

void MulSmall(Big& b, uint32_t m)
{
    uint64_t carry = 0;
    for (uint32_t& limb : b) {
        uint64_t x = static_cast<uint64_t>(limb) * m + carry;
        limb = static_cast<uint32_t>(x % kLimb);
        carry = x / kLimb;
    }
    while (carry) {
        b.push_back(static_cast<uint32_t>(carry % kLimb));
        carry /= kLimb;
    }
}

std::string BigDigits(const Big& b)
{
    std::string out;
    for (size_t i = b.size(); i-- > 0;) {
        std::string part = std::to_string(b[i]);
        if (!out.empty())
            part.insert(0, 9 - part.size(), '0');
        out += part;
    }
    return out;
}

// The exact decimal value of |v| (v finite). Built from the bits so that no
// runtime formatting with its own locale rules is involved.
Decimal Exact(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mant = bits & ((uint64_t(1) << 52) - 1);
    int exp2 = biased ? biased - 1075 : -1074;
    if (biased)
        mant |= uint64_t(1) << 52;
    Decimal d;
    if (!mant)
        return d;
    while (!(mant & 1) && exp2 < 0) {
        mant >>= 1;
        ++exp2;
    }
    Big b;
    for (uint64_t m = mant; m; m /= kLimb)
        b.push_back(static_cast<uint32_t>(m % kLimb));
    int exp10 = 0;
    // m x 2^e, and for e < 0: m x 5^-e x 10^e.
    for (int e = exp2; e > 0; e -= 29)
        MulSmall(b, uint32_t(1) << (e < 29 ? e : 29));
    for (int e = -exp2; e > 0; e -= 13) {
        uint32_t p = 1;
        for (int i = 0; i < (e < 13 ? e : 13); ++i)
            p *= 5;
        MulSmall(b, p);
    }
    if (exp2 < 0)
        exp10 = exp2;
    d.digits = BigDigits(b);
    d.point = static_cast<int>(d.digits.size()) + exp10;
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

// Keeps the first keep digits, rounding half away from zero.
void CutDigits(Decimal& d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(0, 1, '1');
            ++d.point;
        }
    }
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    if (d.digits.empty())
        d.point = 0;
}

// The platform turns a double into at most 15 significant digits first.
Decimal Significant15(double v)
{
    Decimal d = Exact(v);
    CutDigits(d, 15);
    return d;
}

bool IsFinite(double v)
{
    return v == v && v - v == 0.0;
}

std::string DecimalSeparator()
{
    char buf[8] = "";
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf) <= 1)
        return ".";
    return buf;
}

// digits x 10^exp10 as the nearest double (exact where the fast path
// applies, otherwise within a unit or so of the last place).
double Compose(const std::string& digits, int exp10)
{
    size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0.0;
    std::string sig = digits.substr(first);
    sig.erase(sig.find_last_not_of('0') + 1);
    exp10 += static_cast<int>(digits.size() - first - sig.size());
    if (sig.size() > 19) {
        exp10 += static_cast<int>(sig.size() - 19);
        sig.resize(19);
    }
    int magnitude = exp10 + static_cast<int>(sig.size());
    if (magnitude > 309)
        return HUGE_VAL;
    if (magnitude < -330)
        return 0.0;
    uint64_t w = 0;
    for (char c : sig)
        w = w * 10 + static_cast<uint64_t>(c - '0');
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (w <= (uint64_t(1) << 53) && exp10 >= -22 && exp10 <= 22) {
        double x = static_cast<double>(w);
        return exp10 < 0 ? x / kPow10[-exp10] : x * kPow10[exp10];
    }
    long double p = 1.0L, base = 10.0L;
    for (int n = exp10 < 0 ? -exp10 : exp10; n; n >>= 1) {
        if (n & 1)
            p *= base;
        base *= base;
    }
    long double x = static_cast<long double>(w);
    return static_cast<double>(exp10 < 0 ? x / p : x * p);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads sign, digits, one separator, digits and an exponent from text at
// pos, skipping blanks when skipBlanks. Returns false when no digit came.
bool ScanNumber(const std::string& text, size_t& pos, const std::string& sep, bool skipBlanks,
                double* out)
{
    auto skip = [&](size_t p) {
        while (skipBlanks && p < text.size() && IsBlank(text[p]))
            ++p;
        return p;
    };
    size_t p = skip(pos);
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        p = skip(p + 1);
    }
    std::string digits;
    int exp10 = 0;
    bool any = false, seenPoint = false;
    while (p < text.size()) {
        if (IsDigit(text[p])) {
            digits += text[p];
            if (seenPoint)
                --exp10;
            any = true;
            p = skip(p + 1);
        } else if (!seenPoint && !sep.empty() && text.compare(p, sep.size(), sep) == 0) {
            seenPoint = true;
            p = skip(p + sep.size());
        } else {
            break;
        }
    }
    if (!any)
        return false;
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E' || text[p] == 'd' || text[p] == 'D')) {
        size_t q = skip(p + 1);
        bool expNegative = false;
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) {
            expNegative = text[q] == '-';
            q = skip(q + 1);
        }
        if (q < text.size() && IsDigit(text[q])) {
            long e = 0;
            while (q < text.size() && IsDigit(text[q])) {
                if (e < 100000)
                    e = e * 10 + (text[q] - '0');
                q = skip(q + 1);
            }
            exp10 += static_cast<int>(expNegative ? -e : e);
            p = q;
        }
    }
    double v = Compose(digits, exp10);
    *out = negative ? -v : v;
    pos = p;
    return true;
}

// Day numbers of 1 January 100 and of the day after 31 December 9999.
constexpr double kFirstDay = -657434.0;
constexpr double kPastLastDay = 2958466.0;

}  // namespace

double Val(const std::string& text)
{
    size_t pos = 0;
    double v = 0.0;
    if (!ScanNumber(text, pos, ".", true, &v) || !IsFinite(v))
        return 0.0;
    return v;
}

double RoundHalfEven(double v)
{
    if (!(v < 4503599627370496.0 && v > -4503599627370496.0))
        return v;  // already whole (or not a number)
    long long i = static_cast<long long>(v);
    double frac = v - static_cast<double>(i);
    if (frac > 0.5 || (frac == 0.5 && (i & 1)))
        ++i;
    else if (frac < -0.5 || (frac == -0.5 && (i & 1)))
        --i;
    return static_cast<double>(i);
}

bool ToLong(double v, long* out)
{
    double r = RoundHalfEven(v);
    if (r >= -2147483648.0 && r <= 2147483647.0) {
        *out = static_cast<long>(r);
        return true;
    }
    *out = 0;
    return false;
}

std::string FormatSizeNumber(double v)
{
    if (!IsFinite(v))
        return "";
    // Halves go away from zero, as number patterns round.
    Decimal d = Significant15(v);
    CutDigits(d, d.point + 2);
    std::string whole = "0", frac = "00";
    if (!d.digits.empty()) {
        for (int i = 0; i < 2; ++i) {
            int at = d.point + i;
            if (at >= 0 && at < static_cast<int>(d.digits.size()))
                frac[i] = d.digits[at];
        }
        if (d.point > 0) {
            whole = d.digits.substr(0, d.point);
            whole.append(d.point - whole.size(), '0');
        }
    }
    bool negative = v < 0 && !d.digits.empty();
    return (negative ? "-" : "") + whole + DecimalSeparator() + frac;
}

std::string NumberToText(double v)
{
    if (!IsFinite(v))
        return "";
    Decimal d = Significant15(v);
    if (d.digits.empty())
        return "0";
    std::string out = v < 0 ? "-" : "";
    int n = static_cast<int>(d.digits.size());
    int sciExp = d.point - 1;
    if (sciExp < -4 || sciExp >= 15) {
        // Scientific form: "1.5E+15", "1E-06".
        out += d.digits[0];
        if (n > 1)
            out += DecimalSeparator() + d.digits.substr(1);
        std::string e = std::to_string(sciExp < 0 ? -sciExp : sciExp);
        if (e.size() < 2)
            e.insert(0, 1, '0');
        return out + "E" + (sciExp < 0 ? "-" : "+") + e;
    }
    if (d.point <= 0)
        return out + "0" + DecimalSeparator() + std::string(-d.point, '0') + d.digits;
    if (d.point >= n)
        return out + d.digits + std::string(d.point - n, '0');
    return out + d.digits.substr(0, d.point) + DecimalSeparator() + d.digits.substr(d.point);
}

bool TextToDate(const std::string& text, SYSTEMTIME* out)
{
    // A plain number counts days after 30 December 1899.
    size_t pos = 0;
    double days = 0.0;
    std::string t = Trim(text);
    if (ScanNumber(t, pos, DecimalSeparator(), false, &days) && pos == t.size()) {
        if (!(days >= kFirstDay && days < kPastLastDay))
            return false;
        return VariantTimeToSystemTime(days, out) != FALSE;
    }
    if (t.empty())
        return false;
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    if (n)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &wide[0], n);
    BSTR b = SysAllocString(wide.c_str());
    if (!b)
        return false;
    DATE date = 0;
    HRESULT hr = VarDateFromStr(b, LOCALE_USER_DEFAULT, 0, &date);
    SysFreeString(b);
    return SUCCEEDED(hr) && VariantTimeToSystemTime(date, out) != FALSE;
}

std::string ToLower(const std::string& s)
{
    std::string out = s;
    if (!out.empty())
        CharLowerBuffA(&out[0], static_cast<DWORD>(out.size()));
    return out;
}

std::string Trim(const std::string& s)
{
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string Replace(const std::string& s, const std::string& what, const std::string& with)
{
    if (what.empty())
        return s;
    std::string out;
    size_t from = 0;
    for (size_t at; (at = s.find(what, from)) != std::string::npos; from = at + what.size())
        out += s.substr(from, at - from) + with;
    return out + s.substr(from);
}

}  // namespace convert

#include "platform/engine/content/JsonReader.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Document(Json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return p_ == end_;
  }

 private:
  const char* p_;
  const char* end_;

  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool Literal(const char* word, size_t n) {
    if (size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    return true;
  }

  bool Value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return Object(out, depth + 1);
      case '[': return Array(out, depth + 1);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        out = true;
        return Literal("true", 4);
      case 'f':
        out = false;
        return Literal("false", 5);
      case 'n':
        out = nullptr;
        return Literal("null", 4);
      default: return Number(out);
    }
  }

  bool Object(Json& out, int depth) {
    if (depth > kMaxJsonNesting) return false;
    ++p_;  // '{'
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    SkipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    std::string key;
    for (;;) {
      if (p_ == end_ || *p_ != '"' || !String(key)) return false;
      SkipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      SkipSpace();
      // A key given twice keeps its last value, as the general parser does.
      Json& slot = members[key];
      slot = nullptr;
      if (!Value(slot, depth)) return false;
      SkipSpace();
      if (p_ == end_) return false;
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      SkipSpace();
    }
  }

  bool Array(Json& out, int depth) {
    if (depth > kMaxJsonNesting) return false;
    ++p_;  // '['
    out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    SkipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      items.emplace_back();
      if (!Value(items.back(), depth)) return false;
      SkipSpace();
      if (p_ == end_) return false;
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      SkipSpace();
    }
  }

  // The length of the well-formed UTF-8 sequence at `s` (a byte of 0x80 or
  // more), or 0: no overlong forms, no surrogates, nothing past U+10FFFF.
  size_t Utf8Length(const unsigned char* s) const {
    const auto* e = reinterpret_cast<const unsigned char*>(end_);
    auto in = [&](size_t i, unsigned lo, unsigned hi) { return s + i < e && s[i] >= lo && s[i] <= hi; };
    const unsigned c = s[0];
    if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
    if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
  }

  bool Hex4(unsigned& v) {
    if (end_ - p_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      v <<= 4;
      if (c >= '0' && c <= '9') v |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  static void PutUtf8(std::string& s, unsigned cp) {
    if (cp < 0x80) {
      s += char(cp);
    } else if (cp < 0x800) {
      s += char(0xC0 | (cp >> 6));
      s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += char(0xE0 | (cp >> 12));
      s += char(0x80 | ((cp >> 6) & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    } else {
      s += char(0xF0 | (cp >> 18));
      s += char(0x80 | ((cp >> 12) & 0x3F));
      s += char(0x80 | ((cp >> 6) & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    }
  }

  bool Escape(std::string& s) {
    if (p_ == end_) return false;
    const char c = *p_++;
    switch (c) {
      case '"': s += '"'; return true;
      case '\\': s += '\\'; return true;
      case '/': s += '/'; return true;
      case 'b': s += '\b'; return true;
      case 'f': s += '\f'; return true;
      case 'n': s += '\n'; return true;
      case 'r': s += '\r'; return true;
      case 't': s += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned cp;
    if (!Hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a second half alone
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      unsigned low;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    PutUtf8(s, cp);
    return true;
  }

  // At the opening quote; leaves `s` holding the text between the quotes.
  bool String(std::string& s) {
    ++p_;
    s.clear();
    const char* run = p_;
    while (p_ != end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        s.append(run, p_);
        ++p_;
        return true;
      }
      if (c == '\\') {
        s.append(run, p_);
        ++p_;
        if (!Escape(s)) return false;
        run = p_;
      } else if (c < 0x20) {
        return false;
      } else if (c < 0x80) {
        ++p_;
      } else {
        const size_t n = Utf8Length(reinterpret_cast<const unsigned char*>(p_));
        if (!n) return false;
        p_ += n;
      }
    }
    return false;
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // Numbers keep the general parser's kinds: a whole number is unsigned
  // when it is not negative, signed when it is, and a double when it has a
  // fraction or an exponent or does not fit 64 bits.
  bool Number(Json& out) {
    const char* start = p_;
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !Digit(*p_)) return false;
    const char* intStart = p_;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    const char* intEnd = p_;
    const char* fracStart = nullptr;
    const char* fracEnd = nullptr;
    if (p_ != end_ && *p_ == '.') {
      fracStart = ++p_;
      while (p_ != end_ && Digit(*p_)) ++p_;
      fracEnd = p_;
      if (fracStart == fracEnd) return false;
    }
    bool hasExp = false;
    int exp = 0;
    bool expFits = true;
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      hasExp = true;
      ++p_;
      bool expNeg = false;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) expNeg = *p_++ == '-';
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_)) {
        if (exp < 100000) exp = exp * 10 + (*p_ - '0');
        else expFits = false;
        ++p_;
      }
      if (expNeg) exp = -exp;
    }
    if (!fracStart && !hasExp) {
      if (negative) {
        std::int64_t v;
        auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) {
          out = v;
          return true;
        }
      } else {
        std::uint64_t v;
        auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) {
          out = v;
          return true;
        }
      }
      // Past 64 bits: a double, as below.
    }
    // Up to 15 digits times a power of ten up to 22 is one exact product
    // or quotient of two exact doubles, so it is rounded once, as the C
    // library's conversion rounds it.
    const size_t digits = size_t(intEnd - intStart) + size_t(fracEnd - fracStart);
    if (digits <= 15 && expFits) {
      std::uint64_t m = 0;
      for (const char* c = intStart; c != intEnd; ++c) m = m * 10 + std::uint64_t(*c - '0');
      for (const char* c = fracStart; c != fracEnd; ++c) m = m * 10 + std::uint64_t(*c - '0');
      const int e = exp - int(fracEnd - fracStart);
      static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
      if (e >= -22 && e <= 22) {
        double d = double(m);
        d = e >= 0 ? d * kPow10[e] : d / kPow10[-e];
        out = negative ? -d : d;
        return true;
      }
    }
    // Anything else goes through the C library as the general parser sends
    // it: with the locale's decimal point in place of '.'.
    std::string token(start, p_);
    if (fracStart) {
      const std::lconv* lc = std::localeconv();
      const char point = lc && lc->decimal_point ? *lc->decimal_point : '.';
      token[size_t(fracStart - 1 - start)] = point;
    }
    char* endp = nullptr;
    const double d = std::strtod(token.c_str(), &endp);
    if (endp != token.c_str() + token.size() || !std::isfinite(d)) return false;
    out = d;
    return true;
  }
};

}  // namespace

bool ReadJson(std::string_view text, Json& out) {
  Reader r(text);
  return r.Document(out);
}

}  // namespace engine

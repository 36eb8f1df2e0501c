// CUIString: the toolkit's wide string. wchar_t is UTF-16 on Windows and
// UTF-32 on other platforms; the platform-free code only relies on it being
// wide enough for the Basic Multilingual Plane.
#pragma once

#include <cwchar>
#include <string>

// Wraps one std::wstring. Its members treat a null pointer as empty text, and index checks answer
// an empty value, -1 or L'\0' rather than reading outside the text.
class CUIString {
public:
    CUIString() = default;
    CUIString(const wchar_t* text) : m_text(text ? text : L"") {}
    // A negative length gives an empty string. A non-null text must hold at least `length`
    // characters.
    CUIString(const wchar_t* text, int length) : m_text(text ? std::wstring(text, length < 0 ? 0 : length) : std::wstring()) {}
    CUIString(std::wstring text) : m_text(std::move(text)) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const wchar_t* GetData() const { return m_text.c_str(); }
    operator const wchar_t*() const { return m_text.c_str(); }
    const std::wstring& Str() const { return m_text; }
    wchar_t GetAt(int index) const { return index >= 0 && index < GetLength() ? m_text[index] : L'\0'; }

    // Index of the first occurrence at or after start, or -1.
    int Find(const wchar_t* sub, int start = 0) const {
        // start may equal the length; a null sub counts as empty, and an empty sub is found at
        // start itself, as std::wstring::find does.
        if (start < 0 || start > GetLength()) return -1;
        size_t at = m_text.find(sub ? sub : L"", static_cast<size_t>(start));
        return at == std::wstring::npos ? -1 : static_cast<int>(at);
    }
    int Find(wchar_t ch, int start = 0) const {
        if (start < 0 || start > GetLength()) return -1;
        size_t at = m_text.find(ch, static_cast<size_t>(start));
        return at == std::wstring::npos ? -1 : static_cast<int>(at);
    }
    CUIString Left(int count) const { return Mid(0, count); }
    CUIString Right(int count) const {
        if (count <= 0) return CUIString();
        // A count past the length gives the whole string: "abc".Right(5) is "abc".
        if (count >= GetLength()) return *this;
        return CUIString(m_text.substr(m_text.size() - static_cast<size_t>(count)));
    }
    CUIString Mid(int start, int count = -1) const {
        if (start < 0) start = 0;
        if (start >= GetLength()) return CUIString();
        // A negative count runs to the end, and substr cuts a count past the end, so "abc".Mid(1,
        // 9) is "bc".
        size_t n = count < 0 ? std::wstring::npos : static_cast<size_t>(count);
        return CUIString(m_text.substr(static_cast<size_t>(start), n));
    }

    // Case-insensitive for ASCII letters only, as the toolkit compares class names.
    int CompareNoCase(const wchar_t* other) const {
        // Walks the c_str() form, so an embedded L'\0' ends the comparison there.
        const wchar_t* a = m_text.c_str();
        const wchar_t* b = other ? other : L"";
        for (;; ++a, ++b) {
            wchar_t ca = AsciiLower(*a), cb = AsciiLower(*b);
            // Order follows the lowered characters: "_x" against "Ax" compares '_' (0x5F) with 'a'
            // (0x61) and answers -1, although '_' sorts after 'A' in plain order.
            if (ca != cb) return ca < cb ? -1 : 1;
            if (ca == L'\0') return 0;
        }
    }

    CUIString& operator=(const wchar_t* text) { m_text = text ? text : L""; return *this; }
    CUIString& operator+=(const CUIString& other) { m_text += other.m_text; return *this; }
    CUIString& operator+=(const wchar_t* text) { if (text) m_text += text; return *this; }
    CUIString& operator+=(wchar_t ch) { m_text += ch; return *this; }
    friend CUIString operator+(CUIString a, const CUIString& b) { a += b; return a; }

    bool operator==(const CUIString& other) const { return m_text == other.m_text; }
    bool operator!=(const CUIString& other) const { return m_text != other.m_text; }
    // A null pointer compares equal to an empty string.
    bool operator==(const wchar_t* other) const { return m_text.compare(other ? other : L"") == 0; }
    bool operator!=(const wchar_t* other) const { return !(*this == other); }
    // Plain code-unit order, case-sensitive, unlike CompareNoCase.
    bool operator<(const CUIString& other) const { return m_text < other.m_text; }

    // Only A to Z change; every other character, accented letters included, is compared as it is.
    static wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

private:
    std::wstring m_text;
};

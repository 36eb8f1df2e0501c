#include "toolkit/core/markup.h"

#include <cwctype>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/core/text_encoding.h"

namespace {

const wchar_t kEmpty[] = L"";

// The ASCII name characters, looked up instead of compared one by one.
struct NameChars {
    bool of[128] = {};
    constexpr NameChars() {
        for (int c = 'a'; c <= 'z'; ++c) of[c] = true;
        for (int c = 'A'; c <= 'Z'; ++c) of[c] = true;
        for (int c = '0'; c <= '9'; ++c) of[c] = true;
        of[static_cast<int>('_')] = true;
        of[static_cast<int>(':')] = true;
    }
};
constexpr NameChars kNameChars;

// Where a run of attribute value or element text pauses: its end (the
// closing double quote or the next "<"), a reference, or the end of the whole
// text. All lie below U+0040, so each set is a 64-bit mask: most characters
// of a run are letters, ruled out by one comparison.
constexpr uint64_t Bit(char c) { return uint64_t(1) << c; }
constexpr uint64_t kValueEnds = Bit('"') | Bit('&') | Bit('\0');
constexpr uint64_t kTextEnds = Bit('<') | Bit('&') | Bit('\0');

inline bool IsAscii(wchar_t c) { return static_cast<uint32_t>(c) < 0x80; }

inline bool EndsRun(wchar_t c, uint64_t ends) {
    return static_cast<uint32_t>(c) < 64 && ((ends >> c) & 1) != 0;
}

// Letters and digits of any script count, by the C library's classification.
inline bool IsNameChar(wchar_t c) {
    if (IsAscii(c)) return kNameChars.of[c];
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}

// The scanners below take and return positions in the converted text. Each
// stops at the zero that ends the text at the latest, so none needs a bounds
// check of its own; the parser compares the position with the end after.
// They test one character at a time. The runs of a layout are short, and
// where the processor predicts a loop's exit, the parsing after the loop
// starts early; after a vector scan, it would wait for the scan's result.

inline wchar_t* SkipBlanks(wchar_t* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

// Unrolled: names make up much of a layout.
inline wchar_t* SkipName(wchar_t* p) {
    for (;;) {
        if (!IsNameChar(p[0])) return p;
        if (!IsNameChar(p[1])) return p + 1;
        if (!IsNameChar(p[2])) return p + 2;
        if (!IsNameChar(p[3])) return p + 3;
        p += 4;
    }
}

// The characters where a run stops: `stop` is the double quote that closes a
// value or the "<" after an element's text.
inline uint64_t RunEnds(wchar_t stop) { return stop == L'"' ? kValueEnds : kTextEnds; }

// The first character at or after `p` that is `stop`, an ampersand or zero.
// Unrolled, since texts and values make up most of a layout.
inline wchar_t* FindRunEnd(wchar_t* p, wchar_t stop) {
    const uint64_t ends = RunEnds(stop);
    for (;;) {
        if (EndsRun(p[0], ends)) return p;
        if (EndsRun(p[1], ends)) return p + 1;
        if (EndsRun(p[2], ends)) return p + 2;
        if (EndsRun(p[3], ends)) return p + 3;
        p += 4;
    }
}

// Moves the characters from `read` up to the next `stop`, ampersand or zero
// left to `write`, and leaves both just past the run. Runs between
// references are short, so they are copied here rather than by a call.
inline void MoveRunLeft(wchar_t*& read, wchar_t*& write, wchar_t stop) {
    const uint64_t ends = RunEnds(stop);
    while (!EndsRun(*read, ends)) *write++ = *read++;
}

// At an ampersand: the character the reference there stands for, with
// `read` moved past the reference. An ampersand that starts none of the five
// named references stands for itself. Each comparison is made only after the
// one before it has matched a character other than zero, so none reads past
// the zero that ends the text.
inline wchar_t DecodeReference(wchar_t*& read) {
    const wchar_t* at = read + 1;
    switch (at[0]) {
        case L'a':
            if (at[1] == L'm' && at[2] == L'p' && at[3] == L';') { read += 5; return L'&'; }
            if (at[1] == L'p' && at[2] == L'o' && at[3] == L's' && at[4] == L';') { read += 6; return L'\''; }
            break;
        case L'l':
            if (at[1] == L't' && at[2] == L';') { read += 4; return L'<'; }
            break;
        case L'g':
            if (at[1] == L't' && at[2] == L';') { read += 4; return L'>'; }
            break;
        case L'q':
            if (at[1] == L'u' && at[2] == L'o' && at[3] == L't' && at[4] == L';') { read += 6; return L'"'; }
            break;
        default:
            break;
    }
    read += 1;
    return L'&';
}

// Reads a value or an element's text from `read` up to the first `stop`
// character or the end of the whole text, where it leaves `read`. References
// are decoded in place: from the first one on, the rest of the run moves
// left. Returns where the decoded text ends.
inline wchar_t* ReadText(wchar_t*& read, wchar_t stop) {
    // Most texts hold no reference: find the end without copying.
    read = FindRunEnd(read, stop);
    wchar_t* write = read;
    while (*read == L'&') {
        *write++ = DecodeReference(read);
        MoveRunLeft(read, write, stop);
    }
    return write;
}

#if defined(__SSE2__)
// Converts UTF-8 up to the first zero byte exactly as ConvertUtf8UntilZero
// does, and returns the number of wide characters written. ASCII, nearly all
// of a layout, is widened here sixteen bytes at a time; each run of non-ASCII
// bytes goes to ConvertUtf8UntilZero. A run is cut only before an ASCII byte,
// which no multi-byte sequence contains, so each sequence decodes as it would
// in the whole text. `out` must hold `size` characters.
size_t ConvertText(const uint8_t* bytes, size_t size, wchar_t* out) {
    const __m128i zeros = _mm_setzero_si128();
    size_t read = 0;
    size_t written = 0;
    for (;;) {
        // Each chunk is widened whole: `written` never passes `read`, so the
        // stores stay within `size` characters, and whatever lands past a
        // zero or non-ASCII byte is written over afterwards. The loop only
        // tests for such a byte and finds it after the loop, which keeps the
        // next load from waiting for the test.
        unsigned special = 0;
        while (size - read >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + read));
            // Bytes from 1 to 0x7F are the only ones above zero as signed bytes.
            special = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(chunk, zeros))) & 0xFFFFu;
            __m128i* to = reinterpret_cast<__m128i*>(out + written);
            const __m128i low = _mm_unpacklo_epi8(chunk, zeros);
            const __m128i high = _mm_unpackhi_epi8(chunk, zeros);
            if (sizeof(wchar_t) == 4) {
                _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zeros));
                _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zeros));
                _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zeros));
                _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zeros));
            } else {
                _mm_storeu_si128(to, low);
                _mm_storeu_si128(to + 1, high);
            }
            if (special != 0) break;
            read += 16;
            written += 16;
        }
        if (special != 0) {
            const size_t run = static_cast<size_t>(__builtin_ctz(special));
            read += run;
            written += run;
        }
        while (read < size && bytes[read] != 0 && bytes[read] < 0x80) out[written++] = static_cast<wchar_t>(bytes[read++]);
        if (read == size || bytes[read] == 0) return written;
        const size_t start = read;
        while (read < size && bytes[read] >= 0x80) ++read;
        written += ConvertUtf8UntilZero(bytes + start, read - start, out + written);
    }
}
#else
size_t ConvertText(const uint8_t* bytes, size_t size, wchar_t* out) { return ConvertUtf8UntilZero(bytes, size, out); }
#endif

}  // namespace

const char* MarkupResult::Description() const {
    switch (status) {
        case MarkupStatus::Ok: return "No error";
        case MarkupStatus::NoDocument: return "No document loaded";
        case MarkupStatus::BadEncoding: return "Only UTF-8 text can be read";
        case MarkupStatus::ExpectedStartTag: return "Expected the start of an element";
        case MarkupStatus::NameRunsToEnd: return "A name runs to the end of the text";
        case MarkupStatus::ExpectedEquals: return "Expected '=' after an attribute name";
        case MarkupStatus::ExpectedQuote: return "Expected '\"' to open an attribute value";
        case MarkupStatus::UnterminatedValue: return "An attribute value runs to the end of the text";
        case MarkupStatus::BadTagEnd: return "A start tag is closed by neither '>' nor '/>'";
        case MarkupStatus::EndTagMismatch: return "An end tag does not match its start tag";
        case MarkupStatus::UnexpectedEnd: return "The text ends inside an open element";
        case MarkupStatus::UnterminatedMarkup: return "A declaration or comment runs to the end of the text";
    }
    return "Unknown error";
}

// Parses the wide text in m_text in place. Names, values and texts stay where
// they are; references shrink them in place. Each terminating zero is written
// once the parser has read the character it lands on: the end of an element's
// name when its start tag has been read, the ends of an attribute's name and
// value after the value's closing quote, and the end of an element's text
// after the "<" that follows it.
class CMarkup::Parser {
public:
    explicit Parser(CMarkup& doc)
        : m_doc(doc), m_text(doc.m_text.get()), m_end(doc.m_textLength - 1), m_textEnd(m_text + m_end) {}

    MarkupResult Run() {
        MarkupResult result;
        result.status = ParseDocument();
        result.offset = m_pos;
        return result;
    }

private:
    using Open = CMarkup::OpenElement;

    // The text holds no zero character before m_end, and a zero stands at
    // m_end: scanning loops stop there without a separate bounds check.
    bool AtEnd() const { return m_pos >= m_end; }
    wchar_t Current() const { return m_text[m_pos]; }
    wchar_t At(size_t pos) const { return pos < m_end ? m_text[pos] : L'\0'; }
    void SkipBlanks() { m_pos = static_cast<size_t>(::SkipBlanks(m_text + m_pos) - m_text); }
    size_t PositionOf(const wchar_t* p) const { return static_cast<size_t>(p - m_text); }

    // Stops at `p` with `status`, so that the result reports where.
    MarkupStatus StopAt(const wchar_t* p, MarkupStatus status) {
        m_pos = PositionOf(p);
        return status;
    }

    // At "<": where the next non-blank character after it is "?" or "!",
    // skips the declaration or comment and returns true.
    bool SkipMarkup(MarkupStatus& error) {
        size_t look = m_pos + 1;
        while (look < m_end && IsBlank(m_text[look])) ++look;
        const wchar_t kind = At(look);
        if (kind != L'?' && kind != L'!') return false;
        // The first character of the closing "?>" or "->" is looked for with
        // the library's search; the ">" after it is checked here.
        const wchar_t closeFirst = kind == L'?' ? L'?' : L'-';
        const wchar_t* const end = m_textEnd;
        for (const wchar_t* p = m_text + look + 1; p < end; ++p) {
            p = std::wmemchr(p, closeFirst, static_cast<size_t>(end - p));
            if (p == nullptr) break;
            // p is before the end, so p[1] is at most the zero at the end.
            if (p[1] == L'>') {
                m_pos = PositionOf(p + 2);
                return true;
            }
        }
        m_pos = m_end;
        error = MarkupStatus::UnterminatedMarkup;
        return true;
    }

    MarkupStatus ParseDocument() {
        uint32_t lastTopLevel = kNone;
        for (;;) {
            SkipBlanks();
            if (AtEnd()) break;
            if (Current() != L'<') return MarkupStatus::ExpectedStartTag;
            MarkupStatus error = MarkupStatus::Ok;
            if (SkipMarkup(error)) {
                if (error != MarkupStatus::Ok) return error;
                continue;
            }
            const uint32_t before = static_cast<uint32_t>(m_doc.m_elements.size());
            MarkupStatus status = ParseElementTree(lastTopLevel);
            if (status != MarkupStatus::Ok) return status;
            lastTopLevel = before;
        }
        return m_doc.m_elements.empty() ? MarkupStatus::ExpectedStartTag : MarkupStatus::Ok;
    }

    // Parses one top-level element and everything inside it, iteratively so
    // that deep nesting cannot exhaust the stack.
    MarkupStatus ParseElementTree(uint32_t previousTopLevel) {
        std::vector<Open>& stack = m_doc.m_openElements;
        stack.clear();
        bool selfClosed = false;
        MarkupStatus status = ParseStartTag(kNone, previousTopLevel, selfClosed, stack);
        if (status != MarkupStatus::Ok) return status;
        if (selfClosed) return MarkupStatus::Ok;
        ReadElementText(stack.back());

        while (!stack.empty()) {
            SkipBlanks();
            if (AtEnd()) {
                EndPendingText();
                return EndInsideElement(stack);
            }
            if (Current() != L'<') return MarkupStatus::ExpectedStartTag;
            // Nothing reads this "<" again, so the text before it may end here.
            EndPendingText();
            if (At(m_pos + 1) == L'/') {
                status = ParseEndTag(stack.back());
                if (status != MarkupStatus::Ok) return status;
                stack.pop_back();
                continue;
            }
            MarkupStatus error = MarkupStatus::Ok;
            if (SkipMarkup(error)) {
                if (error != MarkupStatus::Ok) return error;
                continue;
            }
            Open& parent = stack.back();
            const uint32_t index = static_cast<uint32_t>(m_doc.m_elements.size());
            const uint32_t parentIndex = parent.element;
            const uint32_t previousSibling = parent.lastChild;
            parent.lastChild = index;
            status = ParseStartTag(parentIndex, previousSibling, selfClosed, stack);
            if (status != MarkupStatus::Ok) return status;
            if (!selfClosed) ReadElementText(stack.back());
        }
        return MarkupStatus::Ok;
    }

    // The text may end while the root is open with all its children complete,
    // or inside the text of a childless direct child of the root.
    MarkupStatus EndInsideElement(const std::vector<Open>& stack) const {
        if (stack.size() == 1) return MarkupStatus::Ok;
        if (stack.size() == 2 && stack.back().lastChild == kNone) return MarkupStatus::Ok;
        return MarkupStatus::UnexpectedEnd;
    }

    // At "<" of a start tag. Creates the element, links it after
    // `previousSibling` (or as first child of `parent`) and reads its
    // attributes. An element with content is pushed on `stack`. The tag is
    // read through a local position, stored back where it ends or fails.
    MarkupStatus ParseStartTag(uint32_t parent, uint32_t previousSibling, bool& selfClosed, std::vector<Open>& stack) {
        wchar_t* const end = m_textEnd;
        wchar_t* const name = ::SkipBlanks(m_text + m_pos + 1);
        wchar_t* p = SkipName(name);
        const uint32_t nameLength = static_cast<uint32_t>(p - name);
        if (p >= end) return StopAt(p, nameLength > 0 ? MarkupStatus::NameRunsToEnd : MarkupStatus::ExpectedStartTag);
        if (nameLength == 0) return StopAt(p, MarkupStatus::ExpectedStartTag);

        const uint32_t index = static_cast<uint32_t>(m_doc.m_elements.size());
        Element element;
        element.name = static_cast<uint32_t>(PositionOf(name));
        element.value = m_emptyIndex;
        element.parent = parent;
        element.firstAttribute = static_cast<uint32_t>(m_doc.m_attributes.size());
        m_doc.m_elements.push_back(element);
        if (previousSibling != kNone) {
            m_doc.m_elements[previousSibling].sibling = index;
        } else if (parent != kNone) {
            m_doc.m_elements[parent].child = index;
        }

        selfClosed = false;
        // "/>" directly after the name is read as ">": the element is open.
        // p is before the end, so p[1] is at most the zero at the end.
        if (p[0] == L'/' && p[1] == L'>') {
            name[nameLength] = L'\0';
            stack.push_back({index, kNone, nameLength});
            return StopAt(p + 2, MarkupStatus::Ok);
        }
        uint32_t attributeCount = 0;
        for (;;) {
            p = ::SkipBlanks(p);
            if (p >= end) return StopAt(p, MarkupStatus::BadTagEnd);
            const wchar_t c = *p;
            if (c == L'>') {
                name[nameLength] = L'\0';
                m_doc.m_elements[index].attributeCount = attributeCount;
                stack.push_back({index, kNone, nameLength});
                return StopAt(p + 1, MarkupStatus::Ok);
            }
            if (c == L'/') {
                if (p[1] != L'>') return StopAt(p, MarkupStatus::BadTagEnd);
                name[nameLength] = L'\0';
                m_doc.m_elements[index].attributeCount = attributeCount;
                selfClosed = true;
                return StopAt(p + 2, MarkupStatus::Ok);
            }
            if (!IsNameChar(c)) return StopAt(p, MarkupStatus::BadTagEnd);

            // An attribute: name, "=", and a value in double quotes, with
            // white space allowed around the "=".
            wchar_t* const attributeName = p;
            wchar_t* const attributeNameEnd = SkipName(p);
            if (attributeNameEnd >= end) return StopAt(attributeNameEnd, MarkupStatus::NameRunsToEnd);
            // Layouts rarely put white space around the "=", so it is looked
            // for only where the expected character is not there.
            p = attributeNameEnd;
            if (*p != L'=') p = ::SkipBlanks(p);
            if (*p != L'=') return StopAt(p, MarkupStatus::ExpectedEquals);
            ++p;
            if (*p != L'"') p = ::SkipBlanks(p);
            if (*p != L'"') return StopAt(p, MarkupStatus::ExpectedQuote);
            wchar_t* const value = ++p;
            wchar_t* const valueEnd = ReadText(p, L'"');
            if (p >= end) return StopAt(p, MarkupStatus::UnterminatedValue);
            ++p;
            // Attributes past the lookup limit are parsed but not kept.
            if (attributeCount < CMarkupNode::kMaxAttributes) {
                m_doc.m_attributes.push_back(
                    {static_cast<uint32_t>(PositionOf(attributeName)), static_cast<uint32_t>(PositionOf(value))});
                ++attributeCount;
                *attributeNameEnd = L'\0';
                *valueEnd = L'\0';
            }
        }
    }

    // The text of an element runs from its start tag to the first "<". Its
    // end is written once that "<" has been read (EndPendingText).
    void ReadElementText(const Open& open) {
        wchar_t* const start = m_text + m_pos;
        wchar_t* read = start;
        wchar_t* const end = ReadText(read, L'<');
        m_pos = PositionOf(read);
        if (end != start) {
            m_doc.m_elements[open.element].value = static_cast<uint32_t>(PositionOf(start));
            m_pendingTextEnd = end;
        }
    }

    // Writes the end of the last element text read. With no text pending
    // this rewrites the zero at the end of the whole text.
    void EndPendingText() {
        *m_pendingTextEnd = L'\0';
        m_pendingTextEnd = m_textEnd;
    }

    // At "</". The name must be the open element's name, whole: compared
    // character by character, and not followed by another name character.
    MarkupStatus ParseEndTag(const Open& open) {
        wchar_t* const name = ::SkipBlanks(m_text + m_pos + 2);
        const wchar_t* const openName = m_text + m_doc.m_elements[open.element].name;
        // Every character of openName is a name character, never zero, so
        // the comparison stops at the zero at the end at the latest.
        uint32_t matched = 0;
        while (matched < open.nameLength && name[matched] == openName[matched]) ++matched;
        wchar_t* p = name + matched;
        if (matched < open.nameLength || IsNameChar(*p)) {
            return StopAt(SkipName(name), MarkupStatus::EndTagMismatch);
        }
        p = ::SkipBlanks(p);
        if (*p != L'>') return StopAt(p, MarkupStatus::EndTagMismatch);
        return StopAt(p + 1, MarkupStatus::Ok);
    }

    CMarkup& m_doc;
    wchar_t* m_text;
    size_t m_end;           // the text proper ends here; m_text[m_end] is the shared empty text
    wchar_t* m_textEnd;     // m_text + m_end
    size_t m_pos = 0;
    uint32_t m_emptyIndex = static_cast<uint32_t>(m_end);
    wchar_t* m_pendingTextEnd = m_textEnd;   // where the last element text read ends
};

bool CMarkup::LoadFromMem(const uint8_t* bytes, size_t size, int encoding) {
    Release();
    if (encoding != 0) {
        m_result.status = MarkupStatus::BadEncoding;
        return false;
    }
    if (bytes == nullptr) size = 0;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        size -= 3;
    }
    if (size >= kNone / 2) {
        m_result.status = MarkupStatus::NoDocument;
        return false;
    }
    // No text has more wide characters than bytes; a zero character ends it.
    if (m_textCapacity < size + 1) {
        m_text.reset(new wchar_t[size + 1]);
        m_textCapacity = size + 1;
    }
    const size_t length = ConvertText(bytes, size, m_text.get());
    m_text[length] = L'\0';   // the shared empty text, one past the end
    m_textLength = length + 1;
    m_result = Parser(*this).Run();
    if (m_result.status != MarkupStatus::Ok) {
        const MarkupResult failed = m_result;
        Release();
        m_result = failed;
        return false;
    }
    return true;
}

void CMarkup::Release() {
    m_textLength = 0;
    m_elements.clear();
    m_attributes.clear();
    m_result = MarkupResult();
}

CMarkupNode CMarkup::GetRoot() const {
    return m_elements.empty() ? CMarkupNode() : CMarkupNode(this, 0);
}

CMarkupNode CMarkupNode::GetParent() const {
    if (!m_owner) return CMarkupNode();
    uint32_t parent = m_owner->m_elements[m_index].parent;
    return parent == CMarkup::kNone ? CMarkupNode() : CMarkupNode(m_owner, parent);
}

CMarkupNode CMarkupNode::GetSibling() const {
    if (!m_owner) return CMarkupNode();
    uint32_t sibling = m_owner->m_elements[m_index].sibling;
    return sibling == CMarkup::kNone ? CMarkupNode() : CMarkupNode(m_owner, sibling);
}

CMarkupNode CMarkupNode::GetChild() const {
    if (!m_owner) return CMarkupNode();
    uint32_t child = m_owner->m_elements[m_index].child;
    return child == CMarkup::kNone ? CMarkupNode() : CMarkupNode(m_owner, child);
}

CMarkupNode CMarkupNode::GetChild(const wchar_t* name) const {
    for (CMarkupNode child = GetChild(); child.IsValid(); child = child.GetSibling()) {
        if (std::wcscmp(child.GetName(), name ? name : kEmpty) == 0) return child;
    }
    return CMarkupNode();
}

const wchar_t* CMarkupNode::GetName() const {
    return m_owner ? m_owner->m_text.get() + m_owner->m_elements[m_index].name : kEmpty;
}

const wchar_t* CMarkupNode::GetValue() const {
    return m_owner ? m_owner->m_text.get() + m_owner->m_elements[m_index].value : kEmpty;
}

int CMarkupNode::GetAttributeCount() const {
    return m_owner ? static_cast<int>(m_owner->m_elements[m_index].attributeCount) : 0;
}

const wchar_t* CMarkupNode::GetAttributeName(int index) const {
    if (index < 0 || index >= GetAttributeCount()) return kEmpty;
    const auto& attribute = m_owner->m_attributes[m_owner->m_elements[m_index].firstAttribute + index];
    return m_owner->m_text.get() + attribute.name;
}

const wchar_t* CMarkupNode::GetAttributeValue(int index) const {
    if (index < 0 || index >= GetAttributeCount()) return kEmpty;
    const auto& attribute = m_owner->m_attributes[m_owner->m_elements[m_index].firstAttribute + index];
    return m_owner->m_text.get() + attribute.value;
}

bool CMarkupNode::HasAttribute(const wchar_t* name) const {
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        if (std::wcscmp(GetAttributeName(i), name ? name : kEmpty) == 0) return true;
    }
    return false;
}

const wchar_t* CMarkupNode::GetAttributeValue(const wchar_t* name) const {
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        if (std::wcscmp(GetAttributeName(i), name ? name : kEmpty) == 0) return GetAttributeValue(i);
    }
    return kEmpty;
}

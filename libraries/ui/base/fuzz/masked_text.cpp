// Masked layouts fed with caller masks, value texts and typed keys: the
// first byte picks the kind, then a mask, a value and a key sequence.
#include "libraries/ui/base/MaskedText.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first two bytes are settings, and a shorter input would make size - 2 wrap round.
    if (size < 2)
        return 0;
    CMaskedText m;
    // The remainder keeps the kind within 0 to 10.
    m.SetKind(data[0] % 11);
    std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    auto cut = rest.find('\n');
    std::string mask = rest.substr(0, cut);
    // Without the test for npos, cut + 1 would wrap to 0 and the mask would be used again as the
    // value.
    std::string tail = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    auto cut2 = tail.find('\n');
    std::string value = tail.substr(0, cut2);
    std::string keys = cut2 == std::string::npos ? std::string() : tail.substr(cut2 + 1);
    m.SetMask(mask, data[1] & 1);
    m.SetValueText(value);
    sAngleValue a;
    sDateValue d;
    sTimeValue t;
    m.GetAngleValue(a);
    m.GetDateValue(d);
    m.GetTimeValue(t);
    // Bit 0 of this byte already went to SetMask; the upper seven bits give the caret. 0x0B means
    // flag 1 and caret 5, cut to the text length.
    int caret = std::min(data[1] >> 1, static_cast<int>(m.GetText().size()));
    for (char k : keys)
    {
        // Read again for each key, since the key before may have changed the text.
        auto len = static_cast<int>(m.GetText().size());
        CMaskedText::Step st = (k == '\x7f')   ? m.OnKeyDown(CMaskedText::KeyDelete, caret, caret)
                               : (k == '\x01') ? m.OnKeyDown(CMaskedText::KeyLeft, caret, caret)
                                               : m.OnChar(k, caret, std::min(caret + 1, len));
        if (st.handled)
            caret = st.selStart;
        // One position past the end of the text is still accepted.
        if (caret < 0 || caret > static_cast<int>(m.GetText().size()) + 1)
            __builtin_trap();
        m.IsValidChar(caret, k);
    }
    return 0;
}

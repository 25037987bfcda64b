#include "platform/win32/keymap.h"

#include "platform/key_place.h"
#include "platform/keyboard.h"

namespace pc::win32 {

uint16_t key_code(unsigned scan, bool extended, unsigned mods) {
    Modifiers m;
    m.shift = mods & kShift;
    m.ctrl = mods & kCtrl;
    m.alt = mods & (kLeftAlt | kAltGr);
    m.caps = mods & kCapsLock;
    m.num = mods & kNumLock;
    return key_code_at(scan, extended, m);
}

void Typing::key_down(unsigned scan, bool extended, unsigned mods, std::vector<uint16_t>& out) {
    high_ = 0;
    const uint16_t code = key_code(scan, extended, mods & ~kAltGr);
    // Ctrl and the left Alt make codes of their own; AltGr is the layout's
    // third level and types characters. Keys unknown here may still type
    // something: their character comes with no scan code.
    if (types_by_layout(code, (mods & (kCtrl | kLeftAlt)) != 0)) {
        await_ = Await::Text;
        scan_ = static_cast<uint8_t>(code >> 8);
        return;
    }
    // Windows makes characters of these too (Ctrl+C's 3, Enter's 13); they
    // are not typed a second time.
    await_ = Await::Swallow;
    if (uint16_t c = key_code(scan, extended, mods)) out.push_back(c);
}

void Typing::typed(uint16_t unit, std::vector<uint16_t>& out) {
    if (await_ == Await::Swallow) {
        await_ = Await::Nothing;
        return;
    }
    uint32_t cp = unit;
    if (unit >= 0xD800 && unit < 0xDC00) {
        high_ = unit;
        return;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
        if (!high_) return;
        cp = 0x10000 + ((uint32_t(high_) - 0xD800) << 10) + (unit - 0xDC00);
    }
    high_ = 0;
    // A character with no key of its own (an input method's, or a second
    // one of the same key) takes the US key that types it.
    const uint8_t scan = await_ == Await::Text ? scan_ : 0;
    await_ = Await::Nothing;
    if (uint16_t c = typed_key_code(cp, scan)) out.push_back(c);
}

}  // namespace pc::win32

#include "app/HeldKeys.h"

#include <algorithm>
#include <vector>

#include "game/KeyModifiers.h"
#include "screen/Mode.h"

namespace {

struct Hold {
    HeldKeys::Holder holder;
    int key = 0;
    std::optional<int> modifiers;  // unknown for a keyboard press made while no pad was there
};

// In the order the keys went down.
std::vector<Hold> holds;
// The latest press, while it is held.
std::optional<Hold> latest;

auto findHold(const HeldKeys::Holder holder, const int key) {
    return std::find_if(holds.begin(), holds.end(),
                        [&](const Hold& hold) { return hold.holder == holder && hold.key == key; });
}

void pressWith(const int key, const int modifiers) {
    const KeyModifiers::Held held(modifiers);
    currentMode->onSpecialKey(key);
}

void record(const HeldKeys::Holder holder, const int key, const std::optional<int> modifiers) {
    const auto hold = findHold(holder, key);
    if (hold != holds.end()) {
        hold->modifiers = modifiers;
    } else {
        holds.push_back(Hold{holder, key, modifiers});
    }
    latest = Hold{holder, key, modifiers};
}

// Ends the hold (if there is one) and tells the mode what is left of the key. A pad's release
// reaches the mode with the modifiers of its press, as a key's does while they are still held;
// the keyboard's with the window library's own.
void letGo(const HeldKeys::Holder holder, const int key) {
    std::optional<int> released;
    if (const auto hold = findHold(holder, key); hold != holds.end()) {
        released = hold->modifiers;
        holds.erase(hold);
    }
    if (latest && latest->holder == holder && latest->key == key) {
        latest.reset();
    }
    std::vector<Hold> others;
    std::copy_if(holds.begin(), holds.end(), std::back_inserter(others),
                 [&](const Hold& hold) { return hold.key == key; });
    const bool sameControl = std::all_of(others.begin(), others.end(), [&](const Hold& hold) {
        return hold.modifiers.value_or(0) == released.value_or(0);
    });
    if (!others.empty() && sameControl) {
        return;
    }
    if (holder.source != HeldKeys::keyboard) {
        const KeyModifiers::Held held(released.value_or(0));
        currentMode->onSpecialKeyUp(key);
    } else {
        currentMode->onSpecialKeyUp(key);
    }
    for (const Hold& hold : others) {
        pressWith(key, hold.modifiers.value_or(0));
    }
}

}  // namespace

namespace HeldKeys {

void keyboardPress(const int key, const std::optional<int> modifiers) {
    record(Holder{keyboard, key}, key, modifiers);
    currentMode->onSpecialKey(key);
}

void keyboardRelease(const int key) {
    letGo(Holder{keyboard, key}, key);
}

void padPress(const Holder holder, const int key, const int modifiers) {
    record(holder, key, modifiers);
    pressWith(key, modifiers);
}

void padRelease(const Holder holder, const int key) {
    // a pad only lets go of what it holds
    if (findHold(holder, key) != holds.end()) {
        letGo(holder, key);
    }
}

void releaseAll(const int source) {
    std::vector<Hold> released;
    std::copy_if(holds.begin(), holds.end(), std::back_inserter(released),
                 [&](const Hold& hold) { return hold.holder.source == source; });
    for (const Hold& hold : released) {
        letGo(hold.holder, hold.key);
    }
}

bool held(const int key) {
    return std::any_of(holds.begin(), holds.end(),
                       [&](const Hold& hold) { return hold.key == key; });
}

bool pressedLast(const Holder holder, const int key) {
    return latest && latest->holder == holder && latest->key == key;
}

void forgetAll() {
    holds.clear();
    latest.reset();
}

}  // namespace HeldKeys

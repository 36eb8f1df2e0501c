// The markup reader a layout build reads its text into. One reader is kept
// from build to build for its buffers: a fresh one allocates its text buffer
// and grows its element, attribute and scratch lists again, some twenty
// allocations for a small layout (measured under Wine: a fresh reader per
// build made the layout build of playGameWindow.xml about 13% slower). A
// build that starts while the kept reader is in use (a window building a
// nested layout from CreateControl, or a build on another thread) gets a
// reader of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "toolkit/core/markup.h"

class MarkupLease {
public:
    // Layouts up to this size leave the buffers they grew in the kept markup
    // reader; a larger one gives them back when its build ends.
    static constexpr size_t kKeptLayoutSize = 0x10000;

    explicit MarkupLease(size_t layoutSize) : m_layoutSize(layoutSize) {
        if (!InUse().exchange(true, std::memory_order_acquire)) {
            std::unique_ptr<CMarkup>& kept = Kept();
            if (!kept) kept.reset(new CMarkup);
            m_markup = kept.get();
        } else {
            m_own.reset(new CMarkup);
            m_markup = m_own.get();
        }
    }
    ~MarkupLease() {
        if (m_own) return;
        if (m_layoutSize > kKeptLayoutSize) Kept().reset();
        InUse().store(false, std::memory_order_release);
    }
    MarkupLease(const MarkupLease&) = delete;
    MarkupLease& operator=(const MarkupLease&) = delete;

    CMarkup& Markup() { return *m_markup; }

private:
    static std::atomic<bool>& InUse() {
        static std::atomic<bool> inUse{false};
        return inUse;
    }
    static std::unique_ptr<CMarkup>& Kept() {
        static std::unique_ptr<CMarkup> kept;
        return kept;
    }

    size_t m_layoutSize;
    CMarkup* m_markup = nullptr;
    std::unique_ptr<CMarkup> m_own;
};

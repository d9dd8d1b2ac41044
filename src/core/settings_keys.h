// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The one table of store names. Keys mirror the dialog's control numbers: slot k's custom
// city lives in text(2k-1)/text(2k), popup p's in text(19+2p)/text(20+2p).

#include <QString>

#include <array>

namespace orvanta::keys {

namespace detail {

// Numbered names are built once: every tick reads up to nineteen of them.
template <int First, int Last>
class NumberedNames
{
public:
    explicit NumberedNames(QStringView stem) : m_stem(stem)
    {
        for (int n = First; n <= Last; ++n)
            m_names[n - First] = build(n);
    }
    QString operator()(int n) const
    {
        return n >= First && n <= Last ? m_names[n - First] : build(n);
    }

private:
    QString build(int n) const { return m_stem.toString() + QString::number(n); }

    QStringView m_stem;
    std::array<QString, Last - First + 1> m_names;
};

} // namespace detail

inline QString application() { return QStringLiteral("ORVA"); }
inline QString position() { return QStringLiteral("position"); }
inline QString time() { return QStringLiteral("time"); }

inline QString left() { return QStringLiteral("left"); }
inline QString top() { return QStringLiteral("top"); }
inline QString winState() { return QStringLiteral("winstate"); }

inline QString text(int n)
{
    static const detail::NumberedNames<1, 26> names(u"text");
    return names(n);
}
inline QString option(int n)
{
    static const detail::NumberedNames<47, 51> names(u"option");
    return names(n);
}

inline QString slotChoice(int slot)
{
    static const detail::NumberedNames<1, 9> names(u"tiiki");
    return names(slot);
}
inline QString slotOffset(int slot) { return text(2 * slot - 1); }
inline QString slotName(int slot) { return text(2 * slot); }

inline QString clockZoneOffset() { return text(19); }
inline QString clockZoneName() { return text(20); }

inline QString popupChoice(int popup)
{
    static const detail::NumberedNames<1, 3> names(u"pop");
    return names(popup);
}
inline QString popupOffset(int popup) { return text(19 + 2 * popup); }
inline QString popupName(int popup) { return text(20 + 2 * popup); }

inline QString firstRunDone() { return option(47); }
inline QString mapFlag(int map) { return option(47 + map); }

} // namespace orvanta::keys

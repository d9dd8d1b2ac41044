// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "zone_clock.h"

#include "settings.h"

#include <cmath>

namespace orvanta {

namespace {

// Outside this the date leaves any calendar worth showing; such a clock zone shows nothing.
constexpr double kMaxShiftSeconds = 1e11;

const std::array<std::array<PresetCity, kPresetRows>, kSlotCount> kSlotPresets = {{
    {{{u"ロンドン", 0}, {u"パリ", 1}, {u"カサブランカ", 0}, {u"ケープタウン", 2}}},
    {{{u"ベルリン", 1}, {u"ローマ", 1}, {u"アテネ", 2}, {u"カイロ", 2}}},
    {{{u"モスクワ", 3}, {u"テヘラン", 3.5}, {u"ナイロビ", 3}, {u"ニューデリー", 5.5}}},
    {{{u"ジャカルタ", 7}, {u"バンコク", 7}, {u"マニラ", 8}, {u"ｸｱﾗﾙﾝﾌﾟｰﾙ", 8}}},
    {{{u"東京", 9}, {u"ソウル", 9}, {u"北京", 8}, {u"台北", 8}}},
    {{{u"シドニー", 10}, {u"グアム", 10}, {u"香港", 8}, {u"オークランド", 12}}},
    {{{u"ホノルル", -10}, {u"アンカレジ", -9}, {u"シアトル", -8}, {u"ｻﾝﾌﾗﾝｼｽｺ", -8}}},
    {{{u"ロサンゼルス", -8}, {u"ﾒｷｼｺｼﾃｨ", -6}, {u"リマ", -5}, {u"パナマ", -5}}},
    // Dallas keeps UTC-6 in standard time, like every other preset's standard offset.
    {{{u"ニューヨーク", -5}, {u"ﾓﾝﾄﾘｵｰﾙ", -5}, {u"ﾘｵﾃﾞｼﾞｬﾈｲﾛ", -3}, {u"ダラス", -6}}},
}};

const std::array<PresetCity, kPopupCount> kPopupPresets = {{
    {u"ロンドン", 0},
    {u"東京", 9},
    {u"ニューヨーク", -5},
}};

} // namespace

const PresetCity &slotPreset(int slot, int row)
{
    Q_ASSERT(slot >= 1 && slot <= kSlotCount && row >= 1 && row <= kPresetRows);
    return kSlotPresets[slot - 1][row - 1];
}

const PresetCity &popupPreset(int popup)
{
    Q_ASSERT(popup >= 1 && popup <= kPopupCount);
    return kPopupPresets[popup - 1];
}

ZoneClock::ZoneClock(const QDateTime &localNow, QStringView clockZoneText)
    : ZoneClock(localNow, readNumber(clockZoneText))
{
}

ZoneClock::ZoneClock(const QDateTime &localNow, std::optional<double> clockZone)
    : m_clockZone(clockZone)
{
    // A plain calendar value (no zone, so no daylight-saving jumps) lets hours add as the
    // calendar has them, whatever the computer's own zone does in between.
    const QTime t = localNow.time();
    m_wall = QDateTime(localNow.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

std::optional<QDateTime> ZoneClock::zoneTime(double zone) const
{
    if (!m_clockZone)
        return zone == 0 ? std::nullopt : std::optional<QDateTime>(m_wall);
    const double shift = std::round((zone - *m_clockZone) * 3600.0);
    if (!(std::fabs(shift) <= kMaxShiftSeconds))
        return std::nullopt;
    return m_wall.addSecs(static_cast<qint64>(shift));
}

QString zoneText(const std::optional<QDateTime> &time, TextForm form)
{
    if (!time || !time->isValid())
        return {};
    // Qt formats with the C locale: Latin digits and "AM"/"PM" in capitals, 12-hour
    // hours after AP, whatever the user's locale.
    switch (form) {
    case TextForm::SlotTime:
        return time->toString(u"dd日 hh:mm");
    case TextForm::PopupDate: {
        static constexpr char16_t kWeekdays[] = u"月火水木金土日"; // QDate: Monday is 1
        return time->toString(u"MM月dd日(") + QChar(kWeekdays[time->date().dayOfWeek() - 1])
               + u')';
    }
    case TextForm::PopupTime:
        return time->toString(u"AP hh:mm:ss");
    }
    return {};
}

} // namespace orvanta

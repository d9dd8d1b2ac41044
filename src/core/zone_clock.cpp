// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "zone_clock.h"

#include "stored_text.h"

#include <array>
#include <cmath>

namespace orvanta {

namespace {

// Outside this the date leaves any calendar worth showing; such a clock zone shows nothing.
constexpr double kMaxShiftSeconds = 1e11;

const std::array<std::array<PresetCity, kPresetRows>, kSlotCount> kSlotPresets = {{
    {{{u"ロンドン", 0, "Europe/London"},
      {u"パリ", 1, "Europe/Paris"},
      {u"カサブランカ", 0, "Africa/Casablanca"},
      {u"ケープタウン", 2, "Africa/Johannesburg"}}}, // South Africa keeps one zone
    {{{u"ベルリン", 1, "Europe/Berlin"},
      {u"ローマ", 1, "Europe/Rome"},
      {u"アテネ", 2, "Europe/Athens"},
      {u"カイロ", 2, "Africa/Cairo"}}},
    {{{u"モスクワ", 3, "Europe/Moscow"},
      {u"テヘラン", 3.5, "Asia/Tehran"},
      {u"ナイロビ", 3, "Africa/Nairobi"},
      {u"ニューデリー", 5.5, "Asia/Kolkata"}}},
    {{{u"ジャカルタ", 7, "Asia/Jakarta"},
      {u"バンコク", 7, "Asia/Bangkok"},
      {u"マニラ", 8, "Asia/Manila"},
      {u"ｸｱﾗﾙﾝﾌﾟｰﾙ", 8, "Asia/Kuala_Lumpur"}}},
    {{{u"東京", 9, "Asia/Tokyo"},
      {u"ソウル", 9, "Asia/Seoul"},
      {u"北京", 8, "Asia/Shanghai"},
      {u"台北", 8, "Asia/Taipei"}}},
    {{{u"シドニー", 10, "Australia/Sydney"},
      {u"グアム", 10, "Pacific/Guam"},
      {u"香港", 8, "Asia/Hong_Kong"},
      {u"オークランド", 12, "Pacific/Auckland"}}},
    {{{u"ホノルル", -10, "Pacific/Honolulu"},
      {u"アンカレジ", -9, "America/Anchorage"},
      {u"シアトル", -8, "America/Los_Angeles"},
      {u"ｻﾝﾌﾗﾝｼｽｺ", -8, "America/Los_Angeles"}}},
    {{{u"ロサンゼルス", -8, "America/Los_Angeles"},
      {u"ﾒｷｼｺｼﾃｨ", -6, "America/Mexico_City"},
      {u"リマ", -5, "America/Lima"},
      {u"パナマ", -5, "America/Panama"}}},
    // Dallas keeps UTC-6 in standard time, like every other preset's standard offset.
    // Montreal keeps Toronto's rules; its own name is only a link in the database.
    {{{u"ニューヨーク", -5, "America/New_York"},
      {u"ﾓﾝﾄﾘｵｰﾙ", -5, "America/Toronto"},
      {u"ﾘｵﾃﾞｼﾞｬﾈｲﾛ", -3, "America/Sao_Paulo"},
      {u"ダラス", -6, "America/Chicago"}}},
}};

const std::array<PresetCity, kPopupCount> kPopupPresets = {{
    {u"ロンドン", 0, "Europe/London"},
    {u"東京", 9, "Asia/Tokyo"},
    {u"ニューヨーク", -5, "America/New_York"},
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
        return time->toString(u"MM月dd日(") + QChar(kWeekdays[time->date().dayOfWeek() - 1]) + u')';
    }
    case TextForm::PopupTime:
        return time->toString(u"AP hh:mm:ss");
    }
    return {};
}

} // namespace orvanta

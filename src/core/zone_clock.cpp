// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "zone_clock.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>

namespace orvanta {

namespace {

QChar asciiForm(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'０' && u <= u'９')
        return QChar(u'0' + (u - u'０'));
    switch (u) {
    case u'＋':
        return u'+';
    case u'－':
    case u'−':
        return u'-';
    case u'．':
        return u'.';
    default:
        return c;
    }
}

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

// A short text composed on the stack and copied once into its QString: the times are built
// nine times a tick.
class ShortText
{
public:
    void append(QStringView text)
    {
        for (const QChar c : text)
            append(c);
    }
    void append(QChar c)
    {
        Q_ASSERT(m_size < qsizetype(std::size(m_chars)));
        m_chars[m_size++] = c;
    }
    void appendTwoDigits(int n)
    {
        append(QChar(u'0' + n / 10));
        append(QChar(u'0' + n % 10));
    }
    QString toString() const { return QString(m_chars, m_size); }

private:
    QChar m_chars[16]; // the longest form has 11
    qsizetype m_size = 0;
};

} // namespace

std::optional<double> readNumber(QStringView text)
{
    text = text.trimmed();
    // Every tick reads up to nineteen short numbers; a stack buffer spares an allocation.
    QVarLengthArray<char, 32> ascii;
    int digits = 0;
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = asciiForm(text[i]);
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            ++digits;
        } else if (c == u'.' && !point) {
            point = true;
        } else if ((c == u'+' || c == u'-') && i == 0) {
        } else {
            return std::nullopt;
        }
        ascii.append(static_cast<char>(c.unicode()));
    }
    if (digits == 0)
        return std::nullopt;
    // Only sign, digits and one point are left. std::from_chars and QString::toDouble both
    // round correctly, so they agree wherever from_chars succeeds; from_chars costs a tenth
    // as much. It takes no '+' and refuses what would overflow or underflow: those go to
    // toDouble, which gives infinity only for absurdly long digit strings.
    const char *first = ascii.cbegin();
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, ascii.cend(), value, std::chars_format::fixed);
    if (error == std::errc() && end == ascii.cend())
        return value;
    return QLatin1StringView(ascii.constData(), ascii.size()).toString().toDouble();
}

std::optional<double> lookupZone(QStringView offsetText)
{
    const std::optional<double> n = readNumber(offsetText);
    if (!n)
        return kZoneCatalogue.front();
    for (double zone : kZoneCatalogue) {
        if (*n == zone)
            return zone;
    }
    return std::nullopt;
}

std::optional<int> matchChoice(QStringView choiceText, int count)
{
    const std::optional<double> n = readNumber(choiceText);
    if (!n)
        return 1;
    for (int value = 1; value <= count; ++value) {
        if (*n == value)
            return value;
    }
    return std::nullopt;
}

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
    : m_clockZone(readNumber(clockZoneText))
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
    const QDate d = time->date();
    const QTime t = time->time();
    ShortText out;
    switch (form) {
    case TextForm::SlotTime:
        out.appendTwoDigits(d.day());
        out.append(u"日 ");
        out.appendTwoDigits(t.hour());
        out.append(u':');
        out.appendTwoDigits(t.minute());
        break;
    case TextForm::PopupDate: {
        static constexpr char16_t kWeekdays[] = u"月火水木金土日"; // QDate: Monday is 1
        out.appendTwoDigits(d.month());
        out.append(u'月');
        out.appendTwoDigits(d.day());
        out.append(u"日(");
        out.append(QChar(kWeekdays[d.dayOfWeek() - 1]));
        out.append(u')');
        break;
    }
    case TextForm::PopupTime: {
        const int h = t.hour();
        out.append(h < 12 ? u"AM " : u"PM ");
        out.appendTwoDigits(h % 12 == 0 ? 12 : h % 12);
        out.append(u':');
        out.appendTwoDigits(t.minute());
        out.append(u':');
        out.appendTwoDigits(t.second());
        break;
    }
    }
    return out.toString();
}

} // namespace orvanta

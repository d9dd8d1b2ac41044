// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog_layout.h"

#include "zone_clock.h"

namespace orvanta::form2 {

namespace {

// Builds the dialog's layout in twips as one list of rows per kind of control, with loops for the
// repeated slots and popups and single rows for the rest. Each function fills a new list and
// shares nothing with the others but these two captions, so the frame numbers that options,
// labels, boxes and buttons name must match those that frames() gives out.
const QString kCustomCaption = QStringLiteral("その他");
const QString kEnter = QStringLiteral("入力");

} // namespace

std::vector<Control> frames()
{
    std::vector<Control> rows;
    for (int k = 1; k <= kSlotCount; ++k) {
        // Slots 1 to 5 fill the top row and 6 to 9 the row below: slot 7 gets column 1, so left
        // 120 + 2040 = 2160. The lower row's fifth column is left to the clock-zone and map
        // frames.
        const int column = k <= 5 ? k - 1 : k - 6;
        rows.push_back({k, 0, 120 + 2040 * column, k <= 5 ? 240 : 2880, 1935, 2415,
                        QString::number(k)});
    }
    rows.push_back({kMapFrame, 0, 8280, 4200, 1935, 1095, {}});
    rows.push_back({kClockZoneFrame, 0, 8280, 2880, 1935, 1215, {}});
    // Popup frames take numbers 12 to 14. Their step of 1680 is 15 less than their height, so
    // neighbours overlap by that much.
    for (int p = 1; p <= kPopupCount; ++p)
        rows.push_back({11 + p, 0, 10320, 240 + 1680 * (p - 1), 1935, 1695,
                        QStringLiteral("POPUP%1").arg(p)});
    return rows;
}

std::vector<Control> options()
{
    std::vector<Control> rows;
    for (int k = 1; k <= kSlotCount; ++k) {
        for (int r = 1; r <= kCustomRow; ++r) {
            const int n = slotRowNumber(k, r);
            // These four buttons are 180 high instead of 255; 43 is the third row of slot 9.
            const bool shortRow = n == 3 || n == 4 || n == 5 || n == 43;
            rows.push_back({n, k, 120, 240 + 360 * (r - 1), 255, shortRow ? 180 : 255, {}});
        }
    }
    rows.push_back({46, 0, 9600, 120, 255, 180, {}});
    rows.push_back({47, 0, 9960, 120, 375, 255, {}});
    rows.push_back({mapOption(1), kMapFrame, 120, 240, 255, 255, {}});
    rows.push_back({mapOption(2), kMapFrame, 960, 230, 255, 255, {}});
    rows.push_back({mapOption(3), kMapFrame, 120, 600, 255, 255, {}});
    rows.push_back({mapOption(4), kMapFrame, 960, 600, 255, 255, {}});
    for (int p = 1; p <= kPopupCount; ++p) {
        for (int r = 1; r <= 3; ++r)
            rows.push_back({popupOption(p, r), 11 + p, 120, 240 + 360 * (r - 1), 255, 255, {}});
    }
    return rows;
}

std::vector<Control> labels()
{
    std::vector<Control> rows;
    for (int k = 1; k <= kSlotCount; ++k) {
        for (int r = 1; r <= kCustomRow; ++r) {
            // The custom row has no preset city, so slotPreset() is asked only for the rows before
            // it.
            const QString caption =
                r == kCustomRow ? kCustomCaption : slotPreset(k, r).name.toString();
            rows.push_back({slotRowNumber(k, r), k, 480, 270 + 360 * (r - 1), 0, 180, caption});
        }
    }
    // This label belongs to no option, so from here the map labels run one behind their options:
    // map 1 is option 48 but label 47.
    rows.push_back({46, kClockZoneFrame, 200, 240, 1620, 180,
                    QStringLiteral("内蔵時計の設定時刻")});
    const int mapLefts[] = {380, 1320, 360, 1320};
    const int mapTops[] = {240, 240, 600, 600};
    const QString mapNames[] = {QStringLiteral("地図１"), QStringLiteral("地図２"),
                                QStringLiteral("地図３"), QStringLiteral("地図４")};
    for (int m = 1; m <= kMapCount; ++m)
        rows.push_back({46 + m, kMapFrame, mapLefts[m - 1], mapTops[m - 1], 480, 180,
                        mapNames[m - 1]});
    for (int p = 1; p <= kPopupCount; ++p) {
        const QString captions[] = {QStringLiteral("表示しない"),
                                    popupPreset(p).name.toString(), kCustomCaption};
        for (int r = 1; r <= 3; ++r)
            rows.push_back({popupLabel(p, r), 11 + p, 480, 240 + 360 * (r - 1), 0, 180,
                            captions[r - 1]});
    }
    return rows;
}

std::vector<Control> textBoxes()
{
    std::vector<Control> rows;
    for (int k = 1; k <= kSlotCount; ++k) {
        rows.push_back({slotOffsetBox(k), k, 120, 2040, 495, 270, {}});
        rows.push_back({slotNameBox(k), k, 600, 2040, 1215, 270, {}});
    }
    rows.push_back({19, kClockZoneFrame, 120, 480, 495, 270, {}});
    rows.push_back({20, kClockZoneFrame, 600, 480, 1215, 270, {}});
    for (int p = 1; p <= kPopupCount; ++p) {
        // Carries on the odd and even pairs after the clock zone's 19 and 20: popup 1 gets 21 for
        // its offset and 22 for its name.
        rows.push_back({19 + 2 * p, 11 + p, 120, 1320, 495, 270, {}});
        rows.push_back({20 + 2 * p, 11 + p, 600, 1320, 1215, 270, {}});
    }
    return rows;
}

std::vector<Control> commands()
{
    std::vector<Control> rows;
    rows.push_back({1, 0, 11160, 5520, 1095, 375, QStringLiteral("終了")});
    // Top 1680 is that of the custom option, 240 + 360 * 4, and the right edge, 1815, lines up
    // with the name box below.
    for (int k = 1; k <= kSlotCount; ++k)
        rows.push_back({slotEnterButton(k), k, 1320, 1680, 495, 255, kEnter});
    rows.push_back({11, kClockZoneFrame, 120, 840, 735, 255, QStringLiteral("変更")});
    rows.push_back({12, kClockZoneFrame, 1080, 840, 735, 255, QStringLiteral("OK")});
    for (int p = 1; p <= kPopupCount; ++p)
        rows.push_back({12 + p, 11 + p, 1320, 960, 495, 255, kEnter});
    return rows;
}

} // namespace orvanta::form2

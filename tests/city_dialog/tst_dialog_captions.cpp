// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
// The dialog's preset captions are what the user picks a city by; the zone catalogue is
// what the tick computes for that pick. Each caption must name its catalogue city, or a
// caption changed in one table alone would show one city and tick another.
#include "city_dialog_layout.h"
#include "design.h"
#include "zone_clock.h"

#include <QTest>

using namespace orvanta;

namespace {

QString captionOfLabel(int number)
{
    for (const form2::Label &label : form2::kLabels) {
        if (label.number == number)
            return label.caption.toString();
    }
    return QStringLiteral("(no Label%1)").arg(number);
}

// The label that names option n in the layout, 0 when none does.
int labelOfOption(int number)
{
    for (const form2::Option &option : form2::kOptions) {
        if (option.number == number)
            return option.label;
    }
    return 0;
}

} // namespace

class TestDialogCaptions : public QObject
{
    Q_OBJECT

private slots:
    void presetCaptionIsItsCatalogueCity_data();
    void presetCaptionIsItsCatalogueCity();
};

void TestDialogCaptions::presetCaptionIsItsCatalogueCity_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("city");
    for (int k = 1; k <= kSlotCount; ++k) {
        for (int row = 1; row < kCustomRow; ++row) {
            QTest::addRow("slot %d row %d", k, row)
                << form2::slotOption(k, row) << slotPreset(k, row).name.toString();
        }
    }
    for (int p = 1; p <= kPopupCount; ++p) {
        QTest::addRow("popup %d", p)
            << form2::popupOption(p, kPopupPreset) << popupPreset(p).name.toString();
    }
}

// Through the option's own label, as the dialog names the option and as a user reads it.
void TestDialogCaptions::presetCaptionIsItsCatalogueCity()
{
    QFETCH(int, option);
    QFETCH(QString, city);
    const int label = labelOfOption(option);
    QVERIFY2(label != 0, "the option has no label");
    QCOMPARE(captionOfLabel(label), city);
}

QTEST_GUILESS_MAIN(TestDialogCaptions)
#include "tst_dialog_captions.moc"

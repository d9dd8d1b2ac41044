// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The settings file is shared with other copies of the program and with the user's editor:
// every action of this copy starts from the file as it is now, and writes nothing older.

#include "city_dialog_layout.h"
#include "daylight_shade.h"
#include "dialog_fixture.h"
#include "main_window_layout.h"
#include "time_zone_override.h"

#include <QFile>
#include <QMenu>
#include <QSaveFile>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

// Who changes the file behind this copy's back.
enum Hand { OtherCopy, HandEdit };

// Where this copy's dialog stands when the file changes.
enum DialogState { NeverOpened, ClosedAgain, Open };

const QString kNoHint = u"\n夏時間は考慮しません"_s;

} // namespace

class TestDialogSharedFile : public QObject, protected testing::DialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!installJapaneseFonts().isEmpty()); }
    void init();
    void cleanup() { stopWindow(); }

    void openingShowsTheFile_data() { hands(); }
    void openingShowsTheFile();
    void enterKeepsTheOtherChoice_data() { hands(); }
    void enterKeepsTheOtherChoice();
    void changeShowsTheStoredZone_data() { hands(); }
    void changeShowsTheStoredZone();
    void menuFollowsTheFile_data() { hands(); }
    void menuFollowsTheFile();
    void tickFollowsTheFile_data() { hands(); }
    void tickFollowsTheFile();
    void namesFollowTheFile_data();
    void namesFollowTheFile();
    void typingOutlivesAnotherKeysChange_data() { hands(); }
    void typingOutlivesAnotherKeysChange();

private:
    static void hands()
    {
        QTest::addColumn<int>("hand");
        QTest::newRow("another copy") << int(OtherCopy);
        QTest::newRow("hand edit") << int(HandEdit);
    }
    // Stores `values` (section, key, value) as the other hand does: another store on the same
    // file, or an editor that writes the file anew.
    void changeBehind(Hand hand, const QList<std::array<QString, 3>> &values);
    QByteArray fileBytes() const;
    // The same for "key=value" pairs of section time.
    void changeTimeBehind(Hand hand, const QStringList &pairs)
    {
        QList<std::array<QString, 3>> values;
        for (const QString &pair : pairs) {
            const qsizetype eq = pair.indexOf(u'=');
            values.append({keys::time(), pair.left(eq), pair.mid(eq + 1)});
        }
        changeBehind(hand, values);
    }
    // The tooltip that a name box, its time box or a popup's three lines show alike; a
    // screen reader says the same. "(differs)" when they do not agree.
    static QString hintOf(const QList<QWidget *> &boxes)
    {
        const QString hint = boxes.first()->toolTip();
        for (QWidget *box : boxes) {
            if (box->toolTip() != hint || box->accessibleDescription() != hint)
                return u"(differs)"_s;
        }
        return hint;
    }
    QString slotHint(int slot) const
    {
        return hintOf({m_window->nameBox(slot), m_window->timeBox(slot)});
    }
    QString popupHint(int box) const
    {
        QList<QWidget *> lines;
        for (int line = 1; line <= 3; ++line)
            lines << m_window->popupLine(box, line);
        return hintOf(lines);
    }
};

void TestDialogSharedFile::init()
{
    startDialogTest();
    writeFirstRunDefaults();
    loadWindow();
}

void TestDialogSharedFile::changeBehind(Hand hand, const QList<std::array<QString, 3>> &values)
{
    if (hand == OtherCopy) {
        SettingsStore other(keys::application());
        const SettingsStore::Batch action(other);
        for (const auto &[section, key, value] : values)
            other.write(section, key, value);
        return;
    }
    QByteArray text = fileBytes();
    for (const auto &[section, key, value] : values) {
        const QByteArray header = '[' + section.toUtf8() + "]\n";
        const QByteArray line = key.toUtf8() + '=';
        const qsizetype at = text.indexOf('\n' + line);
        if (at >= 0) {
            const qsizetype end = text.indexOf('\n', at + 1);
            text.replace(at + 1, end - at - 1, line + value.toUtf8());
        } else if (text.contains(header)) {
            text.replace(header, header + line + value.toUtf8() + '\n');
        } else {
            text += '\n' + header + line + value.toUtf8() + '\n';
        }
    }
    // As most editors save: a new file renamed into place.
    QSaveFile file(m_store->filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    QVERIFY(file.commit());
}

QByteArray TestDialogSharedFile::fileBytes() const
{
    QFile file(m_store->filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "設定" selects what the other hand stored, shows its clock zone, and writes back nothing
// older.
void TestDialogSharedFile::openingShowsTheFile()
{
    QFETCH(int, hand);
    changeBehind(Hand(hand), {{keys::time(), keys::slotChoice(1), u"2"_s},
                              {keys::time(), keys::clockZoneOffset(), u"8"_s}});
    const QByteArray before = fileBytes();
    CityDialog *d = opened();
    QVERIFY(d->option(form2::slotOption(1, 2))->isChecked());
    QCOMPARE(nameBox(1), u"パリ"_s);
    QCOMPARE(d->text(form2::kClockZoneOffsetBox)->text(), u"8"_s);
    QCOMPARE(fileBytes(), before);
}

// "入力" stores this copy's city beside what the other hand stored meanwhile.
void TestDialogSharedFile::enterKeepsTheOtherChoice()
{
    QFETCH(int, hand);
    CityDialog *d = opened();
    d->selectOption(form2::slotOption(3, kCustomRow));
    changeBehind(Hand(hand), {{keys::time(), keys::slotChoice(2), u"3"_s}});
    d->text(form2::slotOffsetBox(3))->setText(u"6"_s);
    d->text(form2::slotNameBox(3))->setText(u"ダッカ"_s);
    d->command(form2::slotEnterButton(3))->click();
    const SettingsStore later(u"orva"_s);
    QCOMPARE(later.read(keys::time(), keys::slotChoice(2)), u"3"_s);
    QCOMPARE(later.read(keys::time(), keys::slotChoice(3)), u"5"_s);
    QCOMPARE(later.read(keys::time(), keys::slotName(3)), u"ダッカ"_s);
}

// The locked boxes show the stored zone; "変更" opens what is stored now for editing, and
// "OK" stores what was typed over it.
void TestDialogSharedFile::changeShowsTheStoredZone()
{
    QFETCH(int, hand);
    CityDialog *d = opened();
    changeBehind(Hand(hand), {{keys::time(), keys::clockZoneOffset(), u"8"_s},
                              {keys::time(), keys::clockZoneName(), u"北京"_s}});
    d->command(form2::kClockZoneChangeButton)->click();
    QCOMPARE(d->text(form2::kClockZoneOffsetBox)->text(), u"8"_s);
    QCOMPARE(d->text(form2::kClockZoneNameBox)->text(), u"北京"_s);
    // Once editable, a second "変更" leaves the typing alone.
    d->text(form2::kClockZoneNameBox)->setText(u"上海"_s);
    changeBehind(Hand(hand), {{keys::time(), keys::clockZoneName(), u"香港"_s}});
    d->command(form2::kClockZoneChangeButton)->click();
    QCOMPARE(d->text(form2::kClockZoneNameBox)->text(), u"上海"_s);
    d->command(form2::kClockZoneOkButton)->click();
    QCOMPARE(stored(keys::clockZoneName()), u"上海"_s);
    QCOMPARE(stored(keys::clockZoneOffset()), u"8"_s);
}

// Both items of the context menu show what is stored when it opens, and the shading follows.
void TestDialogSharedFile::menuFollowsTheFile()
{
    QFETCH(int, hand);
    QMenu *menu = m_window->contextMenu();
    auto *realZones = menu->findChild<QAction *>(u"realZonesAction"_s);
    auto *daylight = menu->findChild<QAction *>(u"daylightAction"_s);
    QVERIFY(realZones && daylight);
    QVERIFY(!realZones->isChecked() && !daylight->isChecked());
    changeBehind(Hand(hand), {{keys::orvanta(), keys::realZones(), u"true"_s},
                              {keys::orvanta(), keys::daylight(), u"true"_s}});
    emit menu->aboutToShow();
    QVERIFY(realZones->isChecked());
    QVERIFY(daylight->isChecked());
    QVERIFY(m_window->daylightShade()->isShading());
    // Unchecking from this copy stores it as a click does.
    daylight->trigger();
    QCOMPARE(SettingsStore(u"orva"_s).read(keys::orvanta(), keys::daylight()), u"false"_s);
    QVERIFY(!m_window->daylightShade()->isShading());
}

// The tick reckons with the clock zone stored now.
void TestDialogSharedFile::tickFollowsTheFile()
{
    QFETCH(int, hand);
    m_window->tick();
    // ロンドン (zone 0) at 08:30 on a computer clock kept at zone 9, then at zone 8.
    QCOMPARE(m_window->timeBox(1)->text(), u"01日 23:30"_s);
    changeBehind(Hand(hand), {{keys::time(), keys::clockZoneOffset(), u"8"_s}});
    m_window->tick();
    QCOMPARE(m_window->timeBox(1)->text(), u"02日 00:30"_s);
}

void TestDialogSharedFile::namesFollowTheFile_data()
{
    QTest::addColumn<int>("hand");
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QStringList>("before"); // stored before the window's start
    QTest::addColumn<QStringList>("behind"); // what the other hand stores
    QTest::addColumn<int>("slot");           // 0: no slot to look at
    QTest::addColumn<QString>("slotName");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("box"); // popup box; 0: none to look at
    QTest::addColumn<QString>("boxShown");
    QTest::addColumn<QString>("boxHint");
    QTest::addColumn<int>("option");        // the dialog's option that shows the stored choice
    QTest::addColumn<int>("dialogNameBox"); // and its custom name box; 0: none to look at
    QTest::addColumn<QString>("nameBoxText");

    struct Change
    {
        const char *name;
        QStringList before, behind;
        int slot;
        QString slotName, slotHint;
        int box;
        QString boxShown, boxHint;
        int option, nameBox;
        QString nameBoxText;
    };
    const QString mumbai = u"ムンバイ"_s, delhi = u"ニューデリー"_s;
    const QList<Change> changes = {
        {"slot preset to preset",
         {},
         {u"tiiki1=2"_s},
         1,
         u"パリ"_s,
         u"パリ\nUTC+1"_s + kNoHint,
         0,
         {},
         {},
         form2::slotOption(1, 2),
         0,
         {}},
        {"slot preset to custom",
         {},
         {u"tiiki3=5"_s, u"text5=5.5"_s, u"text6="_s + delhi},
         3,
         delhi,
         delhi + u"\nUTC+5:30"_s + kNoHint,
         0,
         {},
         {},
         form2::slotOption(3, kCustomRow),
         form2::slotNameBox(3),
         delhi},
        {"slot custom renamed",
         {u"tiiki3=5"_s, u"text5=5.5"_s, u"text6="_s + mumbai},
         {u"text6=コルカタ"_s},
         3,
         u"コルカタ"_s,
         u"コルカタ\nUTC+5:30"_s + kNoHint,
         0,
         {},
         {},
         form2::slotOption(3, kCustomRow),
         form2::slotNameBox(3),
         u"コルカタ"_s},
        {"popup preset to custom",
         {},
         {u"pop1=3"_s, u"text21=5.5"_s, u"text22="_s + delhi},
         0,
         {},
         {},
         1,
         delhi + u"|03月02日(土)|AM 05:00:00"_s,
         delhi + u"\nUTC+5:30"_s + kNoHint,
         form2::popupOption(1, kPopupCustom),
         form2::popupNameBox(1),
         delhi},
        {"popup custom renamed",
         {u"pop1=3"_s, u"text21=5.5"_s, u"text22="_s + mumbai},
         {u"text22="_s + delhi},
         0,
         {},
         {},
         1,
         delhi + u"|03月02日(土)|AM 05:00:00"_s,
         delhi + u"\nUTC+5:30"_s + kNoHint,
         form2::popupOption(1, kPopupCustom),
         form2::popupNameBox(1),
         delhi},
        // Chosen without "入力": the city that the file holds has no name.
        {"popup to custom with nothing entered",
         {u"pop1=3"_s, u"text21=5.5"_s, u"text22="_s + mumbai},
         {u"pop1=1"_s, u"text21="_s, u"text22="_s, u"pop1=3"_s},
         0,
         {},
         {},
         1,
         u"|03月01日(金)|PM 11:30:00"_s,
         u"UTC+0"_s + kNoHint,
         form2::popupOption(1, kPopupCustom),
         form2::popupNameBox(1),
         QString()},
        {"popup custom to preset",
         {u"pop1=3"_s, u"text21=5.5"_s, u"text22="_s + mumbai},
         {u"pop1=2"_s, u"text21="_s, u"text22="_s},
         0,
         {},
         {},
         1,
         u"ロンドン|03月01日(金)|PM 11:30:00"_s,
         u"ロンドン\nUTC+0"_s + kNoHint,
         form2::popupOption(1, kPopupPreset),
         0,
         {}},
        {"popup hidden",
         {},
         {u"pop2=1"_s},
         0,
         {},
         {},
         2,
         u"hidden"_s,
         {},
         form2::popupOption(2, kPopupHidden),
         0,
         {}},
    };
    const std::array<std::pair<const char *, DialogState>, 3> states = {{
        {"dialog never opened", NeverOpened},
        {"dialog closed with 終了", ClosedAgain},
        {"dialog open", Open},
    }};
    for (const Change &c : changes) {
        for (const auto &[stateName, state] : states) {
            for (const Hand hand : {OtherCopy, HandEdit}) {
                QTest::addRow("%s, %s, %s", c.name, stateName,
                              hand == OtherCopy ? "another copy" : "hand edit")
                    << int(hand) << int(state) << c.before << c.behind << c.slot << c.slotName
                    << c.slotHint << c.box << c.boxShown << c.boxHint << c.option << c.nameBox
                    << c.nameBoxText;
            }
        }
    }
}

// What another hand stores shows in the main window's names, tooltips and popups at the next
// tick, as a restore on that file would show it, without "設定" and without a write; and the
// dialog shows it too.
void TestDialogSharedFile::namesFollowTheFile()
{
    QFETCH(int, hand);
    QFETCH(int, dialog);
    QFETCH(QStringList, before);
    QFETCH(QStringList, behind);
    QFETCH(int, slot);
    QFETCH(QString, slotName);
    QFETCH(QString, hint);
    QFETCH(int, box);
    QFETCH(QString, boxShown);
    QFETCH(QString, boxHint);
    QFETCH(int, option);
    QFETCH(int, dialogNameBox);
    QFETCH(QString, nameBoxText);
    // The computer's clock keeps the clock zone, so the tooltips say only what each city is.
    const testing::TimeZoneOverride tokyo("Asia/Tokyo");
    for (const QString &pair : before) {
        const qsizetype eq = pair.indexOf(u'=');
        store(pair.left(eq), pair.mid(eq + 1));
    }
    loadWindow();
    if (dialog != NeverOpened)
        opened();
    if (dialog == ClosedAgain)
        m_window->cityDialog().builtView()->close();
    m_window->tick();

    changeTimeBehind(Hand(hand), behind);
    const QByteArray file = fileBytes();
    m_window->tick();
    if (slot != 0) {
        QCOMPARE(nameBox(slot), slotName);
        QCOMPARE(slotHint(slot), hint);
    }
    if (box != 0) {
        QCOMPARE(popupShown(box), boxShown);
        if (!boxHint.isEmpty())
            QCOMPARE(popupHint(box), boxHint);
    }
    QCOMPARE(fileBytes(), file);

    CityDialog *d = dialog == Open ? m_window->cityDialog().builtView() : opened();
    QVERIFY(d && d->isVisible());
    QVERIFY(d->option(option)->isChecked());
    if (dialogNameBox != 0)
        QCOMPARE(d->text(dialogNameBox)->text(), nameBoxText);
}

// A name typed into an open dialog and not yet entered stays while another hand changes
// other keys; a key that did change takes the stored city.
void TestDialogSharedFile::typingOutlivesAnotherKeysChange()
{
    QFETCH(int, hand);
    const testing::TimeZoneOverride tokyo("Asia/Tokyo");
    store(keys::slotChoice(4), u"5"_s);
    store(keys::slotOffset(4), u"7"_s);
    store(keys::slotName(4), u"ハノイ"_s);
    store(keys::popupChoice(3), u"3"_s);
    store(keys::popupOffset(3), u"-3"_s);
    store(keys::popupName(3), u"サンパウロ"_s);
    loadWindow();
    CityDialog *d = opened();
    d->text(form2::slotNameBox(4))->setText(u"ホーチミン"_s);
    d->text(form2::popupNameBox(3))->setText(u"リオ"_s);
    d->text(form2::popupNameBox(2))->setText(u"ソウル"_s);
    changeTimeBehind(Hand(hand), {u"tiiki1=3"_s, u"text8=ビエンチャン"_s});
    const QByteArray file = fileBytes();
    m_window->tick();
    QCOMPARE(nameBox(1), u"カサブランカ"_s);
    QCOMPARE(nameBox(4), u"ビエンチャン"_s);
    QCOMPARE(d->text(form2::slotNameBox(4))->text(), u"ビエンチャン"_s);
    QCOMPARE(d->text(form2::slotOffsetBox(4))->text(), u"7"_s);
    // Typed and not entered: the popup's top line shows it, as it does while one types.
    QCOMPARE(d->text(form2::popupNameBox(3))->text(), u"リオ"_s);
    QCOMPARE(popupShown(3), u"リオ|03月01日(金)|PM 08:30:00"_s);
    QCOMPARE(d->text(form2::popupNameBox(2))->text(), u"ソウル"_s);
    QCOMPARE(fileBytes(), file);
}

QTEST_MAIN(TestDialogSharedFile)
#include "tst_dialog_shared_file.moc"

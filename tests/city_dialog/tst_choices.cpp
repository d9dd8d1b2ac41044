// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_choices.h"
#include "city_dialog_layout.h"
#include "popup_rule.h"
#include "settings.h"
#include "settings_keys.h"
#include "settings_store.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

// What the choices did to the main window, one line per call, in order.
class RecordingSurface final : public MainWindowSurface
{
public:
    QStringList calls;

    void setSlotName(int slot, const QString &name) override
    {
        calls << u"name %1 %2"_s.arg(slot).arg(name);
    }
    void showMapPicture(int map) override { calls << u"map %1"_s.arg(map); }
    void setPopupBoxVisible(int box, bool visible) override
    {
        calls << u"box %1 %2"_s.arg(box).arg(visible ? u"shown"_s : u"hidden"_s);
    }
    void setPopupName(int box, const QString &name) override
    {
        calls << u"line %1 %2"_s.arg(box).arg(name);
    }
};

// "key=value" pairs of section time.
using Pairs = QStringList;

} // namespace

// The city dialog's choices on their own, with no window: what each sequence and operation
// stores, in which order, and what it does to the main window.
class TestChoices : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void restoreOnTheFirstRunFlagAlone();
    void restore_data();
    void restore();
    void openingRefillsCustomRowsAndLocks();
    void unlockTakesTheStoredZoneOnlyWhenLocked();
    void popupRows_data();
    void popupRows();
    void entriesStoreAsTypedAndTellWhatWasEmpty();
    void forgottenChoicesLoadFromTheStore_data();
    void forgottenChoicesLoadFromTheStore();
    void loadStepEndsAtAnUnreadableValue_data();
    void loadStepEndsAtAnUnreadableValue();
    void chosenCityKeepsItsZoneWhileItsName_data();
    void chosenCityKeepsItsZoneWhileItsName();
    void followTakesInOnlyWhatAnotherHandChanged();

private:
    void put(const Pairs &pairs)
    {
        for (const QString &pair : pairs) {
            const qsizetype eq = pair.indexOf(u'=');
            m_store->write(keys::time(), pair.left(eq), pair.mid(eq + 1));
        }
    }
    QString stored(const QString &key) const { return m_store->read(keys::time(), key); }
    QByteArray storedFile() const
    {
        QFile file(m_store->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<SettingsStore> m_store;
    RecordingSurface m_surface;
    std::unique_ptr<CityChoices> m_choices;
};

void TestChoices::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_home->path().toLocal8Bit());
    m_store = std::make_unique<SettingsStore>(keys::application());
    m_surface.calls.clear();
    m_choices = std::make_unique<CityChoices>(*m_store, m_surface);
}

void TestChoices::cleanup()
{
    m_choices.reset();
    m_store.reset();
    m_home.reset();
}

// Every write of the restore in its order: on a file holding only the first-run flag, each
// key is new and is saved where it is first written.
void TestChoices::restoreOnTheFirstRunFlagAlone()
{
    put({u"option47=true"_s});
    m_choices->restore();
    QCOMPARE(storedFile(), QByteArray("# orva settings, key-file format\n"
                                      "[time]\n"
                                      "option47=true\n"
                                      "option48=true\n"
                                      "option49=false\n"
                                      "option50=false\n"
                                      "option51=false\n"
                                      "pop1=1\n"
                                      "text21=\n"
                                      "text22=\n"
                                      "pop2=1\n"
                                      "text23=\n"
                                      "text24=\n"
                                      "pop3=1\n"
                                      "text25=\n"
                                      "text26=\n"
                                      "tiiki1=1\n"
                                      "tiiki2=1\n"
                                      "tiiki3=1\n"
                                      "tiiki4=1\n"
                                      "tiiki5=1\n"
                                      "tiiki6=1\n"
                                      "tiiki7=1\n"
                                      "tiiki8=1\n"
                                      "tiiki9=1\n"));
    // The map at once, again by the load step, then the popups hidden by the restore.
    QStringList expected = {u"map 1"_s,        u"map 1"_s,       u"box 1 shown"_s,
                            u"box 2 shown"_s,  u"box 3 shown"_s, u"box 1 hidden"_s,
                            u"box 2 hidden"_s, u"box 3 hidden"_s};
    const QStringList firstRows = {u"ロンドン"_s,   u"ベルリン"_s,     u"モスクワ"_s,
                                   u"ジャカルタ"_s, u"東京"_s,         u"シドニー"_s,
                                   u"ホノルル"_s,   u"ロサンゼルス"_s, u"ニューヨーク"_s};
    for (int k = 1; k <= kSlotCount; ++k)
        expected << u"name %1 %2"_s.arg(k).arg(firstRows[k - 1]);
    QCOMPARE(m_surface.calls, expected);
    QVERIFY(m_choices->isLoaded());
    QCOMPARE(m_choices->map(), 1);
    for (int k = 1; k <= kSlotCount; ++k) {
        QCOMPARE(m_choices->slotRow(k), 1);
        QVERIFY(!m_choices->slotEntryShown(k));
    }
}

void TestChoices::restore_data()
{
    QTest::addColumn<Pairs>("store");
    QTest::addColumn<QStringList>("calls"); // what the restore did to the main window
    QTest::addColumn<QList<int>>("popupRows");
    QTest::addColumn<Pairs>("boxes"); // "n=text" of the dialog's boxes afterwards

    const Pairs base = {u"option47=true"_s, u"option48=true"_s, u"option49=false"_s,
                        u"option50=false"_s, u"option51=false"_s};
    const Pairs noRows = {u"tiiki1=7"_s, u"tiiki2=7"_s, u"tiiki3=7"_s, u"tiiki4=7"_s, u"tiiki5=7"_s,
                          u"tiiki6=7"_s, u"tiiki7=7"_s, u"tiiki8=7"_s, u"tiiki9=7"_s};
    // The map, then the load step's choice of it; a map flag already "true" is not written.
    const QStringList mapCalls = {u"map 1"_s, u"map 1"_s, u"box 1 shown"_s, u"box 2 shown"_s,
                                  u"box 3 shown"_s};
    // A stored popup row is selected by the load step, then again by the restore.
    const QStringList customPopup = {u"box 1 shown"_s, u"line 1 リオ"_s, u"box 2 hidden"_s};

    // Any other number selects no row: the box stays as the map's choice left it.
    QTest::newRow("pop1 4 leaves its box as it is")
        << base + noRows + Pairs{u"pop1=4"_s, u"pop2=4"_s, u"pop3=4"_s} << mapCalls
        << QList<int>{0, 0, 0} << Pairs();
    QTest::newRow("a custom popup finds its stored name")
        << base + noRows +
               Pairs{u"pop1=3"_s, u"pop2=1"_s, u"pop3=4"_s, u"text21=-3"_s, u"text22=リオ"_s}
        << mapCalls + customPopup + customPopup << QList<int>{3, 1, 0}
        << Pairs{u"21=-3"_s, u"22=リオ"_s};
    QTest::newRow("a custom slot: its boxes and its name")
        << base + Pairs{u"pop1=4"_s, u"pop2=4"_s, u"pop3=4"_s} + noRows +
               Pairs{u"tiiki3=5"_s, u"text5=5.5"_s, u"text6=ニューデリー"_s}
        << mapCalls + QStringList{u"name 3 ニューデリー"_s} << QList<int>{0, 0, 0}
        << Pairs{u"5=5.5"_s, u"6=ニューデリー"_s};
    // Nothing stored for the custom city: the name box takes the empty text, not its old name.
    QTest::newRow("a custom slot with nothing stored")
        << base + Pairs{u"pop1=4"_s, u"pop2=4"_s, u"pop3=4"_s} + noRows + Pairs{u"tiiki4=5"_s}
        << mapCalls + QStringList{u"name 4 "_s} << QList<int>{0, 0, 0} << Pairs{u"7="_s, u"8="_s};
    QTest::newRow("no number: the first row")
        << base + noRows + Pairs{u"pop1=4"_s, u"pop2=4"_s, u"pop3=4"_s, u"tiiki2=zwei"_s}
        << mapCalls + QStringList{u"name 2 ベルリン"_s} << QList<int>{0, 0, 0} << Pairs();
}

void TestChoices::restore()
{
    QFETCH(Pairs, store);
    QFETCH(QStringList, calls);
    QFETCH(QList<int>, popupRows);
    QFETCH(Pairs, boxes);
    put(store);
    m_choices->restore();
    QCOMPARE(m_surface.calls, calls);
    for (int p = 1; p <= kPopupCount; ++p)
        QCOMPARE(m_choices->popupRow(p), popupRows[p - 1]);
    for (const QString &pair : boxes) {
        const qsizetype eq = pair.indexOf(u'=');
        QCOMPARE(m_choices->boxText(pair.left(eq).toInt()), pair.mid(eq + 1));
    }
}

void TestChoices::openingRefillsCustomRowsAndLocks()
{
    Settings(*m_store).writeFirstRunDefaults();
    put({u"tiiki3=5"_s, u"text5=5.5"_s, u"text6=ニューデリー"_s, u"tiiki4=7"_s});
    m_choices->restore();
    m_choices->unlockClockZone();
    m_choices->setBoxText(form2::kClockZoneOffsetBox, u"8"_s);
    m_choices->setBoxText(form2::slotNameBox(3), u"typed, never stored"_s);
    m_choices->setBoxText(form2::slotNameBox(4), u"kept"_s);
    m_surface.calls.clear();

    m_choices->open();
    QVERIFY(m_choices->clockZoneLocked() && m_choices->clockZoneReadOnly());
    QCOMPARE(m_choices->boxText(form2::kClockZoneOffsetBox), u"9"_s);
    QCOMPARE(m_choices->boxText(form2::slotNameBox(3)), u"ニューデリー"_s);
    QCOMPARE(m_choices->boxText(form2::slotNameBox(4)), u"kept"_s); // no row: left as it is
    QCOMPARE(m_choices->slotRow(4), 0);
    QVERIFY(m_surface.calls.contains(u"name 3 ニューデリー"_s));
    QCOMPARE(m_surface.calls.value(0), u"map 1"_s);
    QCOMPARE(stored(keys::clockZoneOffset()), u"9"_s);
}

void TestChoices::unlockTakesTheStoredZoneOnlyWhenLocked()
{
    Settings(*m_store).writeFirstRunDefaults();
    m_choices->open();
    // Another copy stores another zone while the boxes are locked.
    SettingsStore(keys::application()).write(keys::time(), keys::clockZoneOffset(), u"1"_s);
    m_choices->unlockClockZone(); // "変更"
    QCOMPARE(m_choices->boxText(form2::kClockZoneOffsetBox), u"1"_s);
    QVERIFY(!m_choices->clockZoneReadOnly() && !m_choices->clockZoneLocked());
    m_choices->setBoxText(form2::kClockZoneOffsetBox, u"8"_s);
    m_choices->unlockClockZone(); // again: nothing changes
    QCOMPARE(m_choices->boxText(form2::kClockZoneOffsetBox), u"8"_s);
    const EmptyBoxes empty = m_choices->confirmClockZone(); // "OK"
    QVERIFY(!empty.offset && !empty.name);
    QCOMPARE(stored(keys::clockZoneOffset()), u"8"_s);
    QCOMPARE(stored(keys::clockZoneName()), u"東京"_s);
}

void TestChoices::popupRows_data()
{
    QTest::addColumn<int>("map"); // chosen first; 0: all flags false, no map option
    QTest::addColumn<int>("popup");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<Pairs>("written"); // pop p and its two keys afterwards

    QTest::newRow("hidden") << 1 << 1 << kPopupHidden << QStringList{u"box 1 hidden"_s}
                            << Pairs{u"pop1=1"_s, u"text21="_s, u"text22="_s};
    QTest::newRow("preset, map 2: the left box")
        << 2 << 3 << kPopupPreset << QStringList{u"box 1 shown"_s, u"line 1 ニューヨーク"_s}
        << Pairs{u"pop3=2"_s, u"text25="_s, u"text26="_s};
    QTest::newRow("custom: the typed name, the stored city kept")
        << 1 << 2 << kPopupCustom << QStringList{u"box 2 shown"_s, u"line 2 typed"_s}
        << Pairs{u"pop2=3"_s, u"text23=-3"_s, u"text24=リオ"_s};
    QTest::newRow("preset with no map: nothing")
        << 0 << 1 << kPopupPreset << QStringList() << Pairs();
}

void TestChoices::popupRows()
{
    QFETCH(int, map);
    QFETCH(int, popup);
    QFETCH(int, row);
    QFETCH(QStringList, calls);
    QFETCH(Pairs, written);
    put({u"pop1=1"_s, u"pop2=3"_s, u"pop3=1"_s, u"text23=-3"_s, u"text24=リオ"_s});
    for (int m = 1; m <= kMapCount; ++m)
        put({u"option%1=%2"_s.arg(47 + m).arg(m == map ? u"true"_s : u"false"_s)});
    QVERIFY(m_choices->ensureLoaded());
    m_choices->setBoxText(form2::popupNameBox(popup), u"typed"_s);
    m_surface.calls.clear();
    const QByteArray before = storedFile();
    m_choices->choosePopupRow(popup, row);
    QCOMPARE(m_surface.calls, calls);
    QCOMPARE(m_choices->popupRow(popup), row); // selected, whatever the operation did
    QCOMPARE(m_choices->popupEntryShown(popup), row == kPopupCustom);
    if (written.isEmpty())
        QCOMPARE(storedFile(), before);
    for (const QString &pair : written) {
        const qsizetype eq = pair.indexOf(u'=');
        QCOMPARE(stored(pair.left(eq)), pair.mid(eq + 1));
    }
}

void TestChoices::entriesStoreAsTypedAndTellWhatWasEmpty()
{
    Settings(*m_store).writeFirstRunDefaults();
    m_choices->restore();
    m_surface.calls.clear();
    m_choices->chooseSlotRow(7, kCustomRow);
    m_choices->setBoxText(form2::slotOffsetBox(7), u"abc"_s);
    EmptyBoxes empty = m_choices->enterSlotCity(7);
    QVERIFY(!empty.offset && empty.name);
    QCOMPARE(stored(keys::slotChoice(7)), u"5"_s);
    QCOMPARE(stored(keys::slotOffset(7)), u"abc"_s);
    QCOMPARE(stored(keys::slotName(7)), QString());
    QCOMPARE(m_surface.calls, QStringList{u"name 7 "_s});

    m_surface.calls.clear();
    m_choices->setBoxText(form2::popupNameBox(1), u"カブール"_s);
    empty = m_choices->enterPopupCity(1);
    QVERIFY(empty.offset && !empty.name);
    QCOMPARE(stored(keys::popupName(1)), u"カブール"_s);
    QCOMPARE(stored(keys::popupChoice(1)), u"2"_s); // "入力" stores no choice
    QCOMPARE(m_surface.calls, QStringList{u"line 1 カブール"_s});
}

void TestChoices::forgottenChoicesLoadFromTheStore_data()
{
    QTest::addColumn<QString>("others"); // pop2 and pop3

    QTest::newRow("others preset") << u"2"_s;
    QTest::newRow("others hidden") << u"1"_s;
    QTest::newRow("others custom") << u"3"_s;
}

// "終了", then whatever asks for the choices next loads them from the store: a custom popup's
// name is the stored one, not the text typed before.
void TestChoices::forgottenChoicesLoadFromTheStore()
{
    QFETCH(QString, others);
    Settings(*m_store).writeFirstRunDefaults();
    put({u"pop1=3"_s, u"text21=-3"_s, u"text22=リオ"_s, u"pop2="_s + others, u"pop3="_s + others,
         u"text24=ソウル"_s, u"text26=ダラス"_s});
    m_choices->restore();
    for (int p = 1; p <= kPopupCount; ++p)
        m_choices->setBoxText(form2::popupNameBox(p), u"typed, never stored"_s);
    QCOMPARE(m_choices->popupCustomName(1), u"typed, never stored"_s);

    QSignalSpy changed(m_choices.get(), &CityChoices::changed);
    m_choices->forget();
    QVERIFY(!m_choices->isLoaded());
    QCOMPARE(changed.size(), 1);
    QVERIFY(m_choices->ensureLoaded());
    QCOMPARE(m_choices->popupCustomName(1), u"リオ"_s);
    QCOMPARE(m_choices->popupRow(1), kPopupCustom);
    // Hidden and preset rows store their custom keys empty as they load.
    const bool custom = others == u"3"_s;
    QCOMPARE(m_choices->popupCustomName(2), custom ? u"ソウル"_s : QString());
    QCOMPARE(m_choices->popupCustomName(3), custom ? u"ダラス"_s : QString());
}

void TestChoices::loadStepEndsAtAnUnreadableValue_data()
{
    QTest::addColumn<Pairs>("store");
    QTest::addColumn<bool>("popupBoxesFilled");

    QTest::newRow("first map flag absent") << Pairs{u"option48="_s} << false;
    QTest::newRow("pop2 no number") << Pairs{u"pop2=zwei"_s} << true;
}

// A stored value that fails its test ends the load step there; the access says so once, and
// the state exists for the next.
void TestChoices::loadStepEndsAtAnUnreadableValue()
{
    QFETCH(Pairs, store);
    QFETCH(bool, popupBoxesFilled);
    Settings(*m_store).writeFirstRunDefaults();
    put({u"text22=リオ"_s});
    put(store);
    QVERIFY(!m_choices->ensureLoaded());
    QVERIFY(m_choices->isLoaded());
    QCOMPARE(m_choices->boxText(form2::kClockZoneNameBox), u"東京"_s);
    QVERIFY(m_choices->clockZoneReadOnly());
    QCOMPARE(m_choices->boxText(form2::popupNameBox(1)), popupBoxesFilled ? u"リオ"_s : QString());
    QCOMPARE(m_choices->popupRow(1), popupBoxesFilled ? kPopupPreset : 0);
    QCOMPARE(m_choices->popupRow(2), 0); // never reached
    QVERIFY(m_choices->ensureLoaded());
}

void TestChoices::chosenCityKeepsItsZoneWhileItsName_data()
{
    QTest::addColumn<int>("popup");          // 0: slot 4's custom row
    QTest::addColumn<QString>("typedAfter"); // into the name box after the choice; null: none
    QTest::addColumn<QString>("zone");       // stored under section orvanta by "入力"

    for (int popup : {0, 2}) {
        const QByteArray row = popup ? "popup 2: " : "slot 4: ";
        QTest::newRow(row + "chosen") << popup << QString() << u"America/Denver"_s;
        QTest::newRow(row + "renamed") << popup << u"デンバー市"_s << QString();
        QTest::newRow(row + "renamed and back") << popup << u"デンバー"_s << QString();
    }
}

// A city from the list stores its zone beside the designed keys; a name typed by hand, even
// the same name typed again, stores none and drops the one stored.
void TestChoices::chosenCityKeepsItsZoneWhileItsName()
{
    QFETCH(int, popup);
    QFETCH(QString, typedAfter);
    QFETCH(QString, zone);
    Settings(*m_store).writeFirstRunDefaults();
    const int nameBox = popup ? form2::popupNameBox(popup) : form2::slotNameBox(4);
    const QString zoneKey = popup ? keys::popupZone(popup) : keys::slotZone(4);
    const QString nameKey = popup ? keys::popupName(popup) : keys::slotName(4);
    m_store->write(keys::orvanta(), zoneKey, u"Asia/Yangon"_s); // an earlier choice
    m_choices->restore();
    if (popup)
        m_choices->choosePopupRow(popup, kPopupCustom);
    else
        m_choices->chooseSlotRow(4, kCustomRow);

    m_choices->chooseCity(nameBox, u"デンバー"_s, u"-7"_s, u"America/Denver"_s);
    QCOMPARE(m_choices->boxText(nameBox - 1), u"-7"_s);
    if (!typedAfter.isNull()) {
        m_choices->setBoxText(nameBox, typedAfter.left(typedAfter.size() - 1));
        m_choices->setBoxText(nameBox, typedAfter);
    }
    const EmptyBoxes empty = popup ? m_choices->enterPopupCity(popup) : m_choices->enterSlotCity(4);
    QVERIFY(!empty.offset && !empty.name);
    QCOMPARE(stored(nameKey), typedAfter.isNull() ? u"デンバー"_s : typedAfter);
    QCOMPARE(m_store->read(keys::orvanta(), zoneKey), zone);

    // Loaded again with its stored city, the zone goes with it to the next "入力".
    m_choices->forget();
    m_choices->open();
    if (popup)
        m_choices->choosePopupRow(popup, kPopupCustom);
    QCOMPARE(m_choices->zone(nameBox), zone);
    if (popup)
        m_choices->enterPopupCity(popup);
    else
        m_choices->enterSlotCity(4);
    QCOMPARE(m_store->read(keys::orvanta(), zoneKey), zone);
    if (popup) {
        // Hidden, the stored name is empty: no zone goes with it.
        m_choices->choosePopupRow(popup, kPopupHidden);
        QCOMPARE(m_store->read(keys::orvanta(), zoneKey), QString());
    }
}

// The choices take in from the store what another hand changed there, key by key, and write
// nothing: this copy's own writes and what its user types are no news.
void TestChoices::followTakesInOnlyWhatAnotherHandChanged()
{
    put({u"option47=true"_s, u"option48=true"_s, u"tiiki1=1"_s, u"tiiki2=5"_s, u"text3=9"_s,
         u"text4=大阪"_s, u"tiiki3=2"_s, u"text5=3"_s, u"text6=ナイロビ"_s, u"pop1=2"_s,
         u"pop2=2"_s, u"pop3=2"_s});
    m_choices->restore();
    m_choices->chooseSlotRow(5, 3);
    m_choices->setBoxText(form2::slotNameBox(2), u"神戸"_s); // typed, not entered
    // "その他" shows the boxes as they are, not the custom city the file has kept.
    m_choices->chooseSlotRow(3, kCustomRow);
    m_surface.calls.clear();
    m_choices->followStore();
    QCOMPARE(m_surface.calls, QStringList());
    QCOMPARE(m_choices->boxText(form2::slotNameBox(3)), QString());

    SettingsStore other(keys::application());
    other.write(keys::time(), keys::slotChoice(1), u"4"_s);
    other.write(keys::time(), keys::popupChoice(2), u"1"_s);
    m_store->takeInChanges();
    const QByteArray file = storedFile();
    m_choices->followStore();
    // The popup boxes are the tick's to draw.
    QCOMPARE(m_surface.calls, QStringList{u"name 1 ケープタウン"_s});
    QCOMPARE(m_choices->slotRow(1), 4);
    QCOMPARE(m_choices->popupRow(2), kPopupHidden);
    QVERIFY(!m_choices->popupEntryShown(2));
    QCOMPARE(m_choices->slotRow(5), 3);
    QCOMPARE(m_choices->boxText(form2::slotNameBox(2)), u"神戸"_s);
    QCOMPARE(storedFile(), file);

    // Forgotten after "終了", the choices still keep the slot names right, and stay absent.
    m_choices->forget();
    m_surface.calls.clear();
    other.write(keys::time(), keys::slotChoice(1), u"5"_s);
    other.write(keys::time(), keys::slotOffset(1), u"-3"_s);
    other.write(keys::time(), keys::slotName(1), u"サンパウロ"_s);
    m_store->takeInChanges();
    m_choices->followStore();
    QCOMPARE(m_surface.calls, QStringList{u"name 1 サンパウロ"_s});
    QVERIFY(!m_choices->isLoaded());
}

QTEST_MAIN(TestChoices)
#include "tst_choices.moc"

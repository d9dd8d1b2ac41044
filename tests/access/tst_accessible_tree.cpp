// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"
#include "city_dialog_layout.h"
#include "design.h"
#include "first_run_dialog.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "project_facts.h"
#include "settings_keys.h"
#include "time_zone_override.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

QString roleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Window:
        return u"window"_s;
    case QAccessible::Dialog:
        return u"dialog"_s;
    case QAccessible::Grouping:
        return u"group"_s;
    case QAccessible::Graphic:
        return u"picture"_s;
    case QAccessible::StaticText:
        return u"label"_s;
    case QAccessible::EditableText:
        return u"text"_s;
    case QAccessible::RadioButton:
        return u"radio"_s;
    case QAccessible::PushButton:
        return u"button"_s;
    default:
        return QString::number(int(role));
    }
}

// The tree as a screen reader walks it: one line per shown node, "role name", indented by depth.
void walk(QAccessibleInterface *node, int depth, QStringList &out)
{
    if (node->state().invisible)
        return;
    out << QString(2 * depth, u' ') + roleName(node->role()) + u' ' + node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), depth + 1, out);
}

QStringList treeOf(QObject *window)
{
    QStringList out;
    walk(QAccessible::queryAccessibleInterface(window), 0, out);
    return out;
}

// Shown nodes that share a name. Labels are left out: a label reads its own caption, and
// the option it stands beside carries that caption in its name, with its frame's.
QStringList sharedNames(QObject *window)
{
    QStringList names, shared;
    for (const QString &line : treeOf(window)) {
        const QString node = line.trimmed();
        if (node.startsWith(u"label "_s))
            continue;
        const QString name = node.section(u' ', 1);
        if (names.contains(name))
            shared << name;
        names << name;
    }
    return shared;
}

// The lines of the tree from the node named `name` through its descendants.
QStringList branch(const QStringList &tree, const QString &name)
{
    QStringList out;
    int depth = -1;
    for (const QString &line : tree) {
        const int indent = int(line.size() - line.trimmed().size());
        if (depth >= 0 && indent <= depth)
            break;
        if (depth < 0 && line.trimmed().section(u' ', 1) == name)
            depth = indent;
        if (depth >= 0)
            out << line.mid(depth);
    }
    return out;
}

} // namespace

class TestAccessibleTree : public QObject, protected testing::WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!installJapaneseFonts().isEmpty()); }
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void windowRoles();
    void mainWindowTree();
    void dialogTree();
    void slotGroupNamedByChoice_data();
    void slotGroupNamedByChoice();
    void noTwoControlsShareAName();
    void optionActionsClick_data();
    void optionActionsClick();
    void firstRunOkPressed();

private:
    void store(const QString &key, const QString &value)
    {
        m_store->write(keys::time(), key, value);
    }
    CityDialog *opened()
    {
        m_window->cityDialog().open();
        return m_window->cityDialog().builtView();
    }
};

void TestAccessibleTree::windowRoles()
{
    // AT-SPI reads these as "frame" and "dialog"; a plain widget would read as "filler".
    writeFirstRunDefaults();
    loadWindow();
    QCOMPARE(treeOf(m_window.get()).value(0), u"window Orvanta Ver " ORVANTA_VERSION ""_s);
    QCOMPARE(treeOf(opened()).value(0), u"dialog 都市の選択"_s);
    FirstRunDialog firstRun(*m_store);
    firstRun.show();
    QCOMPARE(treeOf(&firstRun).value(0), u"dialog 初期設定"_s);
}

void TestAccessibleTree::mainWindowTree()
{
    // The first-run choices show ロンドン, 東京 and ニューヨーク both in a slot and in a popup.
    writeFirstRunDefaults();
    store(keys::popupChoice(2), u"1"_s);
    loadWindow();
    m_window->tick();
    const QStringList expected = {
        u"window Orvanta Ver " ORVANTA_VERSION ""_s,
        u"  picture 世界地図"_s,
        u"    group 左のポップアップ: ロンドン"_s,
        u"      text 左のポップアップの都市名"_s,
        u"      text 左のポップアップ: ロンドン 日付"_s,
        u"      text 左のポップアップ: ロンドン 時刻"_s,
        // The centre box is hidden: popup 2 is not shown.
        u"    group 右のポップアップ: ニューヨーク"_s,
        u"      text 右のポップアップの都市名"_s,
        u"      text 右のポップアップ: ニューヨーク 日付"_s,
        u"      text 右のポップアップ: ニューヨーク 時刻"_s,
        u"  text 1の都市名"_s,
        u"  text 1: ロンドン 時刻"_s,
        u"  text 2の都市名"_s,
        u"  text 2: ベルリン 時刻"_s,
        u"  text 3の都市名"_s,
        u"  text 3: モスクワ 時刻"_s,
        u"  text 4の都市名"_s,
        u"  text 4: ジャカルタ 時刻"_s,
        u"  text 5の都市名"_s,
        u"  text 5: 東京 時刻"_s,
        u"  text 6の都市名"_s,
        u"  text 6: シドニー 時刻"_s,
        u"  text 7の都市名"_s,
        u"  text 7: ホノルル 時刻"_s,
        u"  text 8の都市名"_s,
        u"  text 8: ロサンゼルス 時刻"_s,
        u"  text 9の都市名"_s,
        u"  text 9: ニューヨーク 時刻"_s,
        u"  button 設定"_s,
        u"  button 終了"_s,
    };
    QCOMPARE(treeOf(m_window.get()), expected);

    // A box and its lines follow the city on its top line; the time its value.
    m_window->setPopupName(1, u"ムンバイ"_s);
    QCOMPARE(
        branch(treeOf(m_window.get()), u"左のポップアップ: ムンバイ"_s),
        QStringList({u"group 左のポップアップ: ムンバイ"_s, u"  text 左のポップアップの都市名"_s,
                     u"  text 左のポップアップ: ムンバイ 日付"_s,
                     u"  text 左のポップアップ: ムンバイ 時刻"_s}));
    QAccessibleInterface *time = QAccessible::queryAccessibleInterface(m_window->popupLine(1, 3));
    QCOMPARE(time->text(QAccessible::Value), u"PM 11:30:00"_s);
    QVERIFY(time->state().readOnly);
}

void TestAccessibleTree::dialogTree()
{
    // A computer on the stored clock zone, so that the frame shows no offset hint of its own.
    const testing::TimeZoneOverride tokyo("Asia/Tokyo");
    writeFirstRunDefaults();
    store(keys::slotChoice(1), u"5"_s);
    store(keys::popupChoice(1), u"3"_s);
    store(keys::mapFlag(1), u"false"_s);
    store(keys::mapFlag(2), u"true"_s);
    loadWindow();
    const QStringList tree = treeOf(opened());
    QStringList frames;
    for (const QString &line : tree) {
        if (line.startsWith(u"  "_s) && !line.startsWith(u"   "_s))
            frames << line.trimmed();
    }
    QCOMPARE(frames,
             QStringList(
                 {u"group 1: その他"_s, u"group 2: ベルリン"_s, u"group 3: モスクワ"_s,
                  u"group 4: ジャカルタ"_s, u"group 5: 東京"_s, u"group 6: シドニー"_s,
                  u"group 7: ホノルル"_s, u"group 8: ロサンゼルス"_s, u"group 9: ニューヨーク"_s,
                  u"group 地図の選択"_s, u"group 内蔵時計の設定時刻"_s, u"group POPUP1: その他"_s,
                  u"group POPUP2: 東京"_s, u"group POPUP3: ニューヨーク"_s, u"button 終了"_s}));
    QCOMPARE(
        branch(tree, u"1: その他"_s),
        QStringList({u"group 1: その他"_s, u"  label ロンドン"_s, u"  label パリ"_s,
                     u"  label カサブランカ"_s, u"  label ケープタウン"_s, u"  label その他"_s,
                     u"  radio 1のロンドン"_s, u"  radio 1のパリ"_s, u"  radio 1のカサブランカ"_s,
                     u"  radio 1のケープタウン"_s, u"  radio 1のその他"_s, u"  text 1の時差"_s,
                     u"  text 1の都市名"_s, u"  button 1の入力"_s}));
    QCOMPARE(branch(tree, u"地図の選択"_s),
             QStringList({u"group 地図の選択"_s, u"  label 地図１"_s, u"  label 地図２"_s,
                          u"  label 地図３"_s, u"  label 地図４"_s, u"  radio 地図１"_s,
                          u"  radio 地図２"_s, u"  radio 地図３"_s, u"  radio 地図４"_s}));
    // Locked: "OK" is hidden.
    QCOMPARE(branch(tree, u"内蔵時計の設定時刻"_s),
             QStringList({u"group 内蔵時計の設定時刻"_s, u"  label 内蔵時計の設定時刻"_s,
                          u"  text 内蔵時計の時差"_s, u"  text 内蔵時計の都市名"_s,
                          u"  button 変更"_s}));
    QCOMPARE(branch(tree, u"POPUP1: その他"_s),
             QStringList({u"group POPUP1: その他"_s, u"  label 表示しない"_s, u"  label ロンドン"_s,
                          u"  label その他"_s, u"  radio POPUP1の表示しない"_s,
                          u"  radio POPUP1のロンドン"_s, u"  radio POPUP1のその他"_s,
                          u"  text POPUP1の時差"_s, u"  text POPUP1の都市名"_s,
                          u"  button POPUP1の入力"_s}));

    // The options stay radio buttons, and say which one is chosen.
    CityDialog *d = m_window->cityDialog().builtView();
    QAccessibleInterface *map2 =
        QAccessible::queryAccessibleInterface(d->option(form2::mapOption(2)));
    QCOMPARE(map2->role(), QAccessible::RadioButton);
    QVERIFY(map2->state().checkable && map2->state().checked);
    QVERIFY(
        !QAccessible::queryAccessibleInterface(d->option(form2::mapOption(1)))->state().checked);
    // Each caption is the label of its option.
    const auto labels = map2->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), u"地図２"_s);
    QCOMPARE(labels.first().first->object(), static_cast<QObject *>(d->label(form2::mapLabel(2))));
}

void TestAccessibleTree::slotGroupNamedByChoice_data()
{
    QTest::addColumn<QString>("stored"); // tiiki3
    QTest::addColumn<QString>("name");   // of Frame3 after opening
    QTest::addColumn<int>("option");     // then selected
    QTest::addColumn<QString>("renamed");

    QTest::newRow("preset") << u"3"_s << u"3: ナイロビ"_s << 12 << u"3: テヘラン"_s;
    QTest::newRow("custom") << u"5"_s << u"3: その他"_s << 14 << u"3: ニューデリー"_s;
    // A choice that is no row selects none: the frame has its number only.
    QTest::newRow("none") << u"7"_s << u"3"_s << 15 << u"3: その他"_s;
}

void TestAccessibleTree::slotGroupNamedByChoice()
{
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QFETCH(int, option);
    QFETCH(QString, renamed);
    writeFirstRunDefaults();
    store(keys::slotChoice(3), stored);
    CityDialog *d = opened();
    QAccessibleInterface *frame =
        QAccessible::queryAccessibleInterface(d->frame(form2::slotFrame(3)));
    QCOMPARE(frame->role(), QAccessible::Grouping);
    QCOMPARE(frame->text(QAccessible::Name), name);
    QTest::mouseClick(d->option(option), Qt::LeftButton);
    QCOMPARE(frame->text(QAccessible::Name), renamed);
    // Cleared from code, it has its number only.
    d->clearOption(option);
    QCOMPARE(frame->text(QAccessible::Name), u"3"_s);
}

void TestAccessibleTree::noTwoControlsShareAName()
{
    // Slot 1 and popup 2 on a custom 東京 beside the preset 東京 of slot 5 and the first popup's
    // ロンドン; slots 2 and 3 both on an empty custom name.
    writeFirstRunDefaults();
    store(keys::slotChoice(1), u"5"_s);
    store(keys::slotOffset(1), u"9"_s);
    store(keys::slotName(1), u"東京"_s);
    for (int k : {2, 3}) {
        store(keys::slotChoice(k), u"5"_s);
        store(keys::slotOffset(k), u"0"_s);
    }
    store(keys::popupChoice(2), u"3"_s);
    store(keys::popupOffset(2), u"9"_s);
    store(keys::popupName(2), u"東京"_s);
    loadWindow();
    CityDialog *d = opened();
    // Every custom box, "入力" and "OK" shown as well.
    QTest::mouseClick(d->command(form2::kClockZoneChangeButton), Qt::LeftButton);
    for (int p = 1; p <= 3; ++p)
        d->selectOption(form2::popupOption(p, kPopupCustom));
    m_window->tick();
    QCOMPARE(m_window->nameBox(1)->text(), m_window->nameBox(5)->text());
    QCOMPARE(m_window->nameBox(2)->text(), m_window->nameBox(3)->text());

    QCOMPARE(sharedNames(m_window.get()), QStringList());
    QCOMPARE(sharedNames(d), QStringList());
    FirstRunDialog firstRun(*m_store);
    firstRun.show();
    QCOMPARE(sharedNames(&firstRun), QStringList());

    // And none of them is nameless.
    for (QObject *window : {static_cast<QObject *>(m_window.get()), static_cast<QObject *>(d)}) {
        for (const QString &line : treeOf(window))
            QVERIFY2(!line.trimmed().section(u' ', 1).isEmpty(), qPrintable(line));
    }
}

namespace {

enum class By { Click, Toggle, Press };

// What an option's operation may change: the stored choices and what the main window shows.
QStringList outcome(const SettingsStore &store, const MainWindow &window)
{
    QStringList stored;
    for (int k = 1; k <= 9; ++k)
        stored << keys::slotChoice(k);
    for (int p = 1; p <= 3; ++p)
        stored << keys::popupChoice(p);
    for (int n = 1; n <= 26; ++n)
        stored << keys::text(n);
    for (int m = 1; m <= 4; ++m)
        stored << keys::mapFlag(m);
    QStringList out;
    for (const QString &key : stored)
        out << key + u'=' + store.read(keys::time(), key);
    for (int k = 1; k <= 9; ++k)
        out << window.nameBox(k)->text();
    for (int box = 1; box <= 3; ++box)
        out << (window.popupFrame(box)->isHidden() ? u"hidden"_s
                                                   : window.popupLine(box, 1)->text());
    const QImage map = window.picture()->pixmap().toImage();
    out << QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(map.constBits(), map.sizeInBytes()),
                                 QCryptographicHash::Md5)
            .toHex());
    return out;
}

} // namespace

void TestAccessibleTree::optionActionsClick_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("by");
    QTest::addColumn<QString>("key"); // what the operation stores
    QTest::addColumn<QString>("value");

    const struct
    {
        const char *name;
        int option;
        QString key, value;
    } rows[] = {
        {"slot 1: カサブランカ", 3, keys::slotChoice(1), u"3"_s},
        // Already chosen: a click runs the operation again, and so must the actions.
        {"slot 2: ベルリン, already chosen", 6, keys::slotChoice(2), u"1"_s},
        {"slot 4: その他", 20, keys::slotChoice(4), u"5"_s},
        {"map 2", 49, keys::mapFlag(2), u"true"_s},
        {"POPUP2: 表示しない", 55, keys::popupChoice(2), u"1"_s},
        {"POPUP3: その他", 60, keys::popupChoice(3), u"3"_s},
    };
    for (const auto &r : rows) {
        for (const auto &[by, action] :
             {std::pair{By::Toggle, "Toggle"}, std::pair{By::Press, "Press"}})
            QTest::addRow("%s, %s", r.name, action) << r.option << int(by) << r.key << r.value;
    }
}

void TestAccessibleTree::optionActionsClick()
{
    // Voice control and screen readers choose an option through its actions: the choice must
    // be stored and shown as for a click, not only checked.
    QFETCH(int, option);
    QFETCH(int, by);
    QFETCH(QString, key);
    QFETCH(QString, value);

    QStringList outcomes;
    for (By way : {By::Click, By(by)}) {
        stopWindow();
        startWindow();
        writeFirstRunDefaults();
        store(keys::popupChoice(3), u"2"_s);
        loadWindow();
        CityDialog *d = opened();
        // Blank, so that a slot's operation shows whether it ran.
        for (int k = 1; k <= 9; ++k)
            m_window->setSlotName(k, QString());
        m_store->write(keys::time(), key, u"before"_s);

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(d->option(option));
        QCOMPARE(iface->role(), QAccessible::RadioButton);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        switch (way) {
        case By::Click:
            QTest::mouseClick(d->option(option), Qt::LeftButton);
            break;
        case By::Toggle:
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            actions->doAction(QAccessibleActionInterface::toggleAction());
            break;
        case By::Press:
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            actions->doAction(QAccessibleActionInterface::pressAction());
            break;
        }
        QVERIFY(d->option(option)->isChecked());
        QVERIFY(iface->state().checked);
        QCOMPARE(m_store->read(keys::time(), key), value);
        outcomes << outcome(*m_store, *m_window).join(u'\n');
    }
    QCOMPARE(outcomes.at(1), outcomes.at(0));
}

void TestAccessibleTree::firstRunOkPressed()
{
    // The first-run dialog's one control: its "Press" confirms as a click does.
    QPointer<FirstRunDialog> firstRun = new FirstRunDialog(*m_store); // deletes itself on close
    QSignalSpy confirmed(firstRun.get(), &FirstRunDialog::confirmed);
    firstRun->show();
    QPushButton *ok = firstRun->findChild<QPushButton *>(u"Command1"_s);
    QVERIFY(ok);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(ok);
    QVERIFY(iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(confirmed.size(), 1);
    QCOMPARE(m_store->read(keys::time(), keys::firstRunDone()), u"true"_s);
    QTRY_VERIFY(!firstRun);
}

QTEST_MAIN(TestAccessibleTree)
#include "tst_accessible_tree.moc"

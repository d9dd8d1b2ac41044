// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_completion.h"
#include "clock.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

// Summer in Denver.
const QDateTime kJuly(QDate(2024, 7, 15), QTime(18, 0), Qt::UTC);

void preedit(QLineEdit *box, const QString &composing)
{
    QInputMethodEvent event(composing, {});
    QApplication::sendEvent(box, &event);
}

void commit(QLineEdit *box, const QString &text, const QString &composingAfter = {})
{
    QInputMethodEvent event(composingAfter, {});
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

QString row(QAbstractItemView *list, int r)
{
    return list->model()->index(r, 0).data().toString();
}

// A window that notes the keys its boxes leave to it, as a dialog's Esc would close it.
class KeyCountingWindow final : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

} // namespace

class TestCityCompletion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typingShowsMatches_data();
    void typingShowsMatches();
    void committedTextShowsMatches();
    void preeditOpensNothing();
    void preeditClosesTheList();
    void downAndEnterChoose_data();
    void downAndEnterChoose();
    void upFromTheBoxTakesTheLast();
    void clickChooses();
    void escapeKeepsTheText();
    void unusedKeysReachTheWindow_data();
    void unusedKeysReachTheWindow();
    void tabMovesOn_data();
    void tabMovesOn();
    void clickBesideTakesTheFocus();
    void windowClosesTheList_data();
    void windowClosesTheList();
    void noMatchesNoList();
    void textFromCodeOpensNothing();
    void screenReaderHearsTheLineMovedTo();

private:
    // Keys as the window system delivers them: to the open list while it is shown.
    void press(Qt::Key key) { QTest::keyClick(m_window->windowHandle(), key); }
    // Typed a character a key, without an input method (a kana keyboard layout).
    static void type(const QString &text)
    {
        for (QChar c : text) {
            QWidget *target = QApplication::activePopupWidget();
            QTest::sendKeyEvent(QTest::Click, target ? target : QApplication::focusWidget(),
                                Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::qWait(30);
        }
    }
    // The list once the window system has shown it and delivered what showing it brings
    // (the popup's activation, its first paint); none if it is not shown.
    QAbstractItemView *shownList() const
    {
        QAbstractItemView *list = m_completion->list();
        if (!list || !list->isVisible())
            return nullptr;
        if (!QTest::qWaitForWindowExposed(list, 30000))
            return nullptr;
        QTest::qWait(50);
        return list->isVisible() ? list : nullptr;
    }

    FixedClock m_clock{kJuly};
    std::unique_ptr<KeyCountingWindow> m_window;
    QLineEdit *m_box = nullptr;
    QLineEdit *m_beside = nullptr; // the next box in the window, as an offset box is
    CityCompletion *m_completion = nullptr;
    int m_finds = 0;
};

void TestCityCompletion::init()
{
    m_window = std::make_unique<KeyCountingWindow>();
    auto *layout = new QHBoxLayout(m_window.get());
    m_box = new QLineEdit;
    m_beside = new QLineEdit;
    layout->addWidget(m_box);
    layout->addWidget(m_beside);
    m_finds = 0;
    m_completion =
        new CityCompletion(m_box, [this, finder = worldCityFinder(m_clock)](const QString &typed) {
            ++m_finds;
            return finder(typed);
        });
    m_window->show();
    m_box->setFocus();
    // A window manager on a loaded machine can be slow to activate a new window, or pass
    // over one request: ask again rather than fail on one late event.
    bool active = false;
    for (int attempt = 0; attempt < 10 && !active; ++attempt) {
        m_window->activateWindow();
        active = QTest::qWaitForWindowActive(m_window.get(), 3000);
    }
    QVERIFY2(active, "the window manager did not activate the test window within 30 s");
    QCOMPARE(QApplication::focusWidget(), m_box);
}

void TestCityCompletion::cleanup()
{
    m_window.reset();
}

void TestCityCompletion::typingShowsMatches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("first");

    QTest::newRow("hiragana") << u"でんばー"_s << u"デンバー（アメリカ）  UTC\u22126"_s;
    QTest::newRow("half-width katakana") << u"ﾃﾞﾝﾊﾞｰ"_s << u"デンバー（アメリカ）  UTC\u22126"_s;
    QTest::newRow("a middle part") << u"まんず"_s << u"カトマンズ（ネパール）  UTC+5:45"_s;
    QTest::newRow("Yangon") << u"やんごん"_s << u"ヤンゴン（ミャンマー）  UTC+6:30"_s;
    QTest::newRow("a kanji name by its reading") << u"ぺきん"_s << u"北京（中国）  UTC+8"_s;
    QTest::newRow("an English name") << u"london"_s << u"ロンドン（英国）  UTC+1"_s;
    QTest::newRow("a country, its capital first") << u"中国"_s << u"北京（中国）  UTC+8"_s;
    QTest::newRow("a city that is its country") << u"ほんこん"_s << u"香港  UTC+8"_s;
}

void TestCityCompletion::typingShowsMatches()
{
    QFETCH(QString, typed);
    QFETCH(QString, first);
    // Nothing is built for a box that is only made.
    QCOMPARE(m_completion->list(), nullptr);
    QCOMPARE(m_finds, 0);
    type(typed);
    QAbstractItemView *list = shownList();
    QVERIFY(list);
    QCOMPARE(row(list, 0), first);
    QCOMPARE(list->accessibleName(), u"都市の候補"_s);
    // Under the box (its lower frame line may lie beneath), at its left edge.
    const QPoint listTop = list->mapToGlobal(QPoint(0, 0));
    QVERIFY(listTop.y() > m_box->mapToGlobal(m_box->rect().center()).y());
    QCOMPARE(listTop.x(), m_box->mapToGlobal(QPoint(0, 0)).x());
    // The box keeps the focus and the typed text.
    QCOMPARE(QApplication::focusWidget(), m_box);
    QCOMPARE(m_box->text(), typed);
}

void TestCityCompletion::committedTextShowsMatches()
{
    // An input method that commits "でん" and goes on composing "ば": nothing until the
    // composition ends.
    commit(m_box, u"でん"_s, u"ば"_s);
    QVERIFY(!shownList());
    commit(m_box, u"ばー"_s);
    QCOMPARE(m_box->text(), u"でんばー"_s);
    QAbstractItemView *list = shownList();
    QVERIFY(list);
    QCOMPARE(row(list, 0), u"デンバー（アメリカ）  UTC\u22126"_s);
    QCOMPARE(QApplication::focusWidget(), m_box);
}

void TestCityCompletion::preeditOpensNothing()
{
    preedit(m_box, u"でんばー"_s);
    QCOMPARE(m_completion->list(), nullptr);
    QCOMPARE(m_finds, 0);
    QCOMPARE(QApplication::focusWidget(), m_box);
    // Cancelled: still nothing.
    preedit(m_box, QString());
    QCOMPARE(m_completion->list(), nullptr);
    QCOMPARE(m_box->text(), QString());
}

void TestCityCompletion::preeditClosesTheList()
{
    type(u"でんば"_s);
    QVERIFY(shownList());
    // Composing again: the input method's candidates take Down, Enter and Esc.
    preedit(m_box, u"ー"_s);
    QVERIFY(!shownList());
    QCOMPARE(QApplication::focusWidget(), m_box);
    commit(m_box, u"ー"_s);
    QVERIFY(shownList());
}

void TestCityCompletion::downAndEnterChoose_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name"); // into the box
    QTest::addColumn<QByteArray>("zoneId");
    QTest::addColumn<QString>("offsetText"); // the standard offset

    QTest::newRow("hiragana") << u"でんばー"_s << u"デンバー"_s << QByteArray("America/Denver")
                              << u"-7"_s;
    // The line's own beginning: still nothing is chosen before Down.
    QTest::newRow("the entry's first letters")
        << u"デンバー"_s << u"デンバー"_s << QByteArray("America/Denver") << u"-7"_s;
    // Cities on a zone they share, by the names people know: the box gets the Japanese name.
    QTest::newRow("a reading") << u"おおさか"_s << u"大阪"_s << QByteArray("Asia/Tokyo") << u"9"_s;
    QTest::newRow("a former name")
        << u"ぼんべい"_s << u"ムンバイ"_s << QByteArray("Asia/Kolkata") << u"5.5"_s;
    QTest::newRow("an English name")
        << u"washington"_s << u"ワシントン"_s << QByteArray("America/New_York") << u"-5"_s;
}

void TestCityCompletion::downAndEnterChoose()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QByteArray, zoneId);
    QFETCH(QString, offsetText);
    QSignalSpy chosen(m_completion, &CityCompletion::chosen);
    type(typed);
    QVERIFY(shownList());
    press(Qt::Key_Down);
    // Moving in the list leaves the typed text until a city is chosen.
    QCOMPARE(m_box->text(), typed);
    press(Qt::Key_Return);
    QCOMPARE(chosen.size(), 1);
    const auto city = chosen.at(0).at(0).value<WorldCity>();
    QCOMPARE(city.name, name);
    QCOMPARE(city.zoneId, zoneId);
    QCOMPARE(city.offsetText, offsetText);
    QCOMPARE(m_box->text(), name);
    QVERIFY(!shownList());
    QCOMPARE(QApplication::focusWidget(), m_box);
}

void TestCityCompletion::upFromTheBoxTakesTheLast()
{
    QSignalSpy chosen(m_completion, &CityCompletion::chosen);
    type(u"さん"_s);
    QAbstractItemView *list = shownList();
    QVERIFY(list);
    const int count = list->model()->rowCount();
    QVERIFY(count > 2);
    const QString last = row(list, count - 1);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    QCOMPARE(list->currentIndex().row(), 0);
    press(Qt::Key_Up); // out of the list at the top, in again at the bottom
    press(Qt::Key_Up);
    QCOMPARE(list->currentIndex().row(), count - 1);
    press(Qt::Key_Enter);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(worldCityEntry(chosen.at(0).at(0).value<WorldCity>(), kJuly), last);
}

void TestCityCompletion::clickChooses()
{
    QSignalSpy chosen(m_completion, &CityCompletion::chosen);
    type(u"まんず"_s);
    QAbstractItemView *list = shownList();
    QVERIFY(list);
    const QModelIndex first = list->model()->index(0, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).value<WorldCity>().zoneId, QByteArray("Asia/Kathmandu"));
    QCOMPARE(m_box->text(), u"カトマンズ"_s);
    QVERIFY(!shownList());
    QCOMPARE(QApplication::focusWidget(), m_box);
}

void TestCityCompletion::escapeKeepsTheText()
{
    QSignalSpy chosen(m_completion, &CityCompletion::chosen);
    type(u"でんば"_s);
    QVERIFY(shownList());
    press(Qt::Key_Down);
    press(Qt::Key_Escape);
    QVERIFY(!shownList());
    QCOMPARE(m_box->text(), u"でんば"_s);
    QCOMPARE(chosen.size(), 0);
    QCOMPARE(QApplication::focusWidget(), m_box);
    // Typing on opens it again.
    type(u"ー"_s);
    QVERIFY(shownList());
}

void TestCityCompletion::unusedKeysReachTheWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses"); // until the window has one
    // The first closes the list, the second closes a dialog.
    QTest::newRow("Esc") << int(Qt::Key_Escape) << 2;
    // No row current: the typed text stands, as a dialog's Enter takes it.
    QTest::newRow("Return") << int(Qt::Key_Return) << 1;
}

void TestCityCompletion::unusedKeysReachTheWindow()
{
    QFETCH(int, key);
    QFETCH(int, presses);
    QSignalSpy chosen(m_completion, &CityCompletion::chosen);
    type(u"でんば"_s);
    QVERIFY(shownList());
    for (int i = 0; i < presses; ++i) {
        QCOMPARE(m_window->keys.count(key), 0);
        press(Qt::Key(key));
        QVERIFY(!shownList());
    }
    QCOMPARE(m_window->keys.count(key), 1);
    QCOMPARE(m_box->text(), u"でんば"_s);
    QCOMPARE(chosen.size(), 0);
}

void TestCityCompletion::tabMovesOn_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Tab") << Qt::KeyboardModifiers();
    QTest::newRow("Shift+Tab") << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestCityCompletion::tabMovesOn()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    type(u"でんば"_s);
    QVERIFY(shownList());
    press(Qt::Key_Down);
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab, modifiers);
    QVERIFY(!shownList());
    QCOMPARE(QApplication::focusWidget(), m_beside);
    QCOMPARE(m_box->text(), u"でんば"_s);
}

void TestCityCompletion::clickBesideTakesTheFocus()
{
    type(u"ろんどん"_s);
    QVERIFY(shownList());
    // Through the window, as the window system delivers it: a list that grabbed the mouse
    // would take this press and spend it on closing itself.
    const QPoint beside = m_beside->mapTo(m_window.get(), m_beside->rect().center());
    QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, {}, beside);
    QCOMPARE(QApplication::focusWidget(), m_beside);
    QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, {}, beside);
    QVERIFY(!shownList());
    // What is typed next goes into the box clicked.
    type(u"5.75"_s);
    QCOMPARE(m_beside->text(), u"5.75"_s);
    QCOMPARE(m_box->text(), u"ろんどん"_s);
}

void TestCityCompletion::windowClosesTheList_data()
{
    QTest::addColumn<bool>("hide");
    QTest::newRow("moved") << false;
    QTest::newRow("hidden") << true;
}

void TestCityCompletion::windowClosesTheList()
{
    QFETCH(bool, hide);
    type(u"でんば"_s);
    QVERIFY(shownList());
    if (hide)
        m_window->hide();
    else
        m_window->move(m_window->pos() + QPoint(40, 30));
    // Through the window manager, which takes its time on a loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT(!m_completion->list()->isVisible(), 30000);
}

void TestCityCompletion::noMatchesNoList()
{
    type(u"でん"_s);
    QVERIFY(shownList());
    type(u"ぽぽ"_s);
    QVERIFY(!shownList());
    // Emptied by hand: nothing to show.
    m_box->clear();
    type(u"で"_s);
    QVERIFY(shownList());
    QTest::keyClick(m_box, Qt::Key_Backspace);
    QCOMPARE(m_box->text(), QString());
    QVERIFY(!shownList());
}

void TestCityCompletion::textFromCodeOpensNothing()
{
    m_box->setText(u"デンバー"_s);
    QCOMPARE(m_finds, 0);
    QCOMPARE(m_completion->list(), nullptr);
}

// What the accessibility bridge is told while the keys move in the list.
namespace {
QStringList g_heard;
void hear(QAccessibleEvent *event)
{
    // The line, as the bridge reads it: the event's interface is the list's child.
    if (event->type() != QAccessible::Focus || event->child() < 0 ||
        event->object()->objectName() != u"cityCompletionList"_s)
        return;
    if (QAccessibleInterface *line = event->accessibleInterface())
        g_heard << line->text(QAccessible::Name);
}
} // namespace

void TestCityCompletion::screenReaderHearsTheLineMovedTo()
{
    // As a screen reader's bridge turns it on; the handler stands in for the bridge.
    QPlatformAccessibility *bridge = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(bridge);
    bridge->setActive(true);
    QAccessible::installUpdateHandler(hear);
    g_heard.clear();
    type(u"でんばー"_s);
    QAbstractItemView *list = shownList();
    QVERIFY(list);
    QAccessibleInterface *named = QAccessible::queryAccessibleInterface(list);
    QVERIFY(named);
    QCOMPARE(named->text(QAccessible::Name), u"都市の候補"_s);
    press(Qt::Key_Down);
    QAccessible::installUpdateHandler(nullptr);
    bridge->setActive(false);
    QCOMPARE(g_heard, QStringList{row(list, 0)});
    QVERIFY(g_heard.value(0).startsWith(u"デンバー"_s));
    QCOMPARE(QApplication::focusWidget(), m_box); // the keys stay with the box
}

QTEST_MAIN(TestCityCompletion)
#include "tst_city_completion.moc"

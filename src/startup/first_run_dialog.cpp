// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "first_run_dialog.h"

#include "accessible_role.h"
#include "artwork.h"
#include "first_run_layout.h"
#include "japanese_fonts.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace orvanta {

namespace {

QRect designRect(const form3::Control &c)
{
    return twipsRect(c.left, c.top, c.width, c.height);
}

} // namespace

const std::array<StoredValue, 16> &firstRunDefaults()
{
    static const std::array<StoredValue, 16> defaults = [] {
        std::array<StoredValue, 16> d;
        const QString one = QStringLiteral("1");
        const QString two = QStringLiteral("2");
        const QString yes = QStringLiteral("true");
        for (int k = 1; k <= 9; ++k)
            d[k - 1] = {keys::slotChoice(k), one};
        d[9] = {keys::firstRunDone(), yes};
        d[10] = {keys::mapFlag(1), yes};
        for (int p = 1; p <= 3; ++p)
            d[10 + p] = {keys::popupChoice(p), two};
        d[14] = {keys::clockZoneOffset(), QStringLiteral("9")};
        d[15] = {keys::clockZoneName(), QStringLiteral("東京")};
        return d;
    }();
    return defaults;
}

FirstRunDialog::FirstRunDialog(SettingsStore &store) : m_store(store)
{
    setObjectName(QStringLiteral("Form3"));
    setAccessibleRole(this, QAccessible::Dialog);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(form3::kTitle.toString());
    setWindowIcon(artwork::dialogIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The frame may be resized; the controls keep their design positions.
    resize(twipsToPixels(form3::kClientWidth), twipsToPixels(form3::kClientHeight));

    auto *frame = new QGroupBox(this);
    frame->setObjectName(form3::kFrame.name.toString());
    frame->setGeometry(designRect(form3::kFrame));

    auto *label = new QLabel(form3::kLabel.caption.toString(), frame);
    label->setObjectName(form3::kLabel.name.toString());
    label->setFont(designFont(form3::kLabelPointSize, false));
    label->move(designRect(form3::kLabel).topLeft());
    label->adjustSize();

    m_ok = new QPushButton(form3::kOkButton.caption.toString(), frame);
    m_ok->setObjectName(form3::kOkButton.name.toString());
    m_ok->setGeometry(designRect(form3::kOkButton));
    m_ok->setDefault(true);
    m_ok->setAccessibleName(QStringLiteral("OK"));
    m_ok->setFocus();
    connect(m_ok, &QPushButton::clicked, this, &FirstRunDialog::confirm);
}

void FirstRunDialog::present()
{
    if (!isVisible()) {
        // Recorded as centred on an owner it never has: centred on the screen instead.
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
        show();
    }
    raise();
    activateWindow();
}

void FirstRunDialog::confirm()
{
    const SettingsStore::Batch batch(m_store);
    for (const StoredValue &entry : firstRunDefaults())
        m_store.write(keys::time(), entry.key, entry.value);
    emit confirmed();
    close();
}

} // namespace orvanta

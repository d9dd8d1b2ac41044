// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QRadioButton>

class QButtonGroup;

namespace orvanta {

// Puts the group's one Tab stop on its checked option, so that Tab into the group lands on the
// choice that stands; with none checked, on the option Tab last landed on, at first the first.
// Arrow keys move inside the group as before: an option button takes them without the stop.
void keepTabStopOnChecked(QButtonGroup *group);

// An option button of the dialog. It takes clicks only inside its designed height, which may
// be less than the height it is drawn in; and assistive technology's "Toggle" and "Press" on
// it click it, so that its operation runs as for the user's click. The toolkit's radio
// button only checks itself on "Toggle": the choice would show but not be stored.
class OptionButton final : public QRadioButton
{
    Q_OBJECT

public:
    OptionButton(QWidget *parent, int clickHeight);

protected:
    bool hitButton(const QPoint &pos) const override;
    void focusInEvent(QFocusEvent *event) override;

private:
    int m_clickHeight;
};

} // namespace orvanta

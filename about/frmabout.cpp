// SPDX-License-Identifier: MIT
#include "frmabout.h"
#include "ui_frmabout.h"

#include "ui/widgets/fitting.h"
#include "ui/widgets/japanese_ui.h"
#include "ui/widgets/pictures.h"

#include <QScreen>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::frmAbout>())
{
    ui->setupUi(this);
    ui::useInstalledFormFamily(this);
    ui::fitCaptions(this);
    ui::showPicture(ui->picIcon, ui::Picture::NoSmokingMark);
    // Not centred: the client area opens at a fixed place on the screen.
    const QPoint screenCorner = screen() ? screen()->geometry().topLeft() : QPoint();
    setGeometry(QRect(screenCorner + QPoint(156, 129), size()));
    setFixedSize(size());
    // The labels take no focus, and a screen reader reads out only those of a dialog's labels
    // that look like sentences to it, in words between spaces: of these, the rights notice,
    // as the dialog's own text. What the focused button describes is read out as the dialog
    // opens, and again whenever the button has the focus: the rest.
    ui->cmdOK->setAccessibleDescription(
        QStringList{ui->lblTitle->text(), ui->lblDisclaimer->text()}.join(u'\n'));
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmAbout::onCmdOKClicked);
}

frmAbout::~frmAbout() = default;

void frmAbout::onCmdOKClicked()
{
    close();
}

// SPDX-License-Identifier: MIT
#include "frmabout.h"
#include "ui_frmabout.h"

#include "ui/pictures.h"

#include <QScreen>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::frmAbout>())
{
    ui->setupUi(this);
    ui::showPicture(ui->picIcon, ui::Picture::NoSmokingMark);
    // Not centred: the client area opens at a fixed place on the screen.
    const QPoint screenCorner = screen() ? screen()->geometry().topLeft() : QPoint();
    setGeometry(QRect(screenCorner + QPoint(156, 129), size()));
    setFixedSize(size());
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmAbout::onCmdOKClicked);
}

frmAbout::~frmAbout() = default;

void frmAbout::onCmdOKClicked()
{
    close();
}

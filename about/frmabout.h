// SPDX-License-Identifier: MIT
// about/: the version dialog. Uses ui/ only.
#pragma once

#include "ui_frmabout.h"

#include <QDialog>

// The version dialog: title and version, the rights notice and an OK button that closes it.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

private slots:
    void onCmdOKClicked();

private:
    Ui::frmAbout ui;
};

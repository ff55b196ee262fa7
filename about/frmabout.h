// SPDX-License-Identifier: MIT
// about/: the version dialog. Uses ui/ only.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmAbout;
}

// The version dialog: title and version, the rights notice and an OK button that closes it.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;

private slots:
    void onCmdOKClicked();

private:
    std::unique_ptr<Ui::frmAbout> ui;
};

// SPDX-License-Identifier: MIT
// about/: the version dialog. Uses ui/ only.
//
// The fixed names of frmabout.ui, with their captions and roles:
//   frmAbout        the dialog, "ﾊﾞｰｼﾞｮﾝ情報"
//   picIcon         the no-smoking mark
//   lblTitle        the name and version, "SORAVEL　Ver1.2"
//   lblDescription  the rights notice, "© 2026 SORAVEL 開発者"
//   lblDisclaimer   the licence and the absence of warranty
//   Line1_0, Line1_1  the dark and the light stroke of the one etched rule under the title
//   cmdOK           OK: closes the dialog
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

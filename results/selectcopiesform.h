// "Select copies": asks which file of each group of identical files stays
// unticked, showing as the person chooses how many files the choice ticks and
// how much room they take.
#pragma once

#include "results/copyselection.h"

#include <QByteArray>
#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class TfrmSelectCopies;
}

class TfrmSelectCopies : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSelectCopies(QWidget* parent = nullptr);
    ~TfrmSelectCopies() override;

    // Shows the dialog modally over entries (the identical-files list, which
    // it only reads); the choice when the person pressed OK, nothing on
    // Cancel.
    std::optional<KeepChoice> Ask(const ResultEntries& entries);

private:
    void cmdBrowseClick();
    // The count and the OK button, after any change of the choice.
    void ShowChoice();
    void ShowCount();
    void EnableOK();
    KeepChoice Choice() const;
    // The folder's exact bytes: those the browser gave while the text still
    // shows them, since a name that is not valid text does not survive
    // decoding and encoding again.
    QByteArray Folder() const;
    // Room for the longest count there can be, so the label never clips it.
    void MakeRoomForCount();

    std::unique_ptr<Ui::TfrmSelectCopies> ui;
    const ResultEntries* entries = nullptr;
    QByteArray browsedFolder;
};

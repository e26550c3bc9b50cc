// The Locations page: the folders to scan, in the order added. No folder is
// listed twice and none lies inside another listed one.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TframeSources;
}

class TframeSources : public QWidget {
    Q_OBJECT

public:
    explicit TframeSources(QWidget* parent = nullptr);
    ~TframeSources() override;

    int Count() const;
    // The listed folders' exact bytes, in list order: the scan's roots.
    std::vector<std::string> Locations() const;

public slots:
    // Asks for a folder and lists it unless it overlaps a listed one.
    void cmdAddLocationClick();
    // "Remove " is enabled exactly when an entry is selected.
    void lstbLocationsClick();
    void cmdRemoveFromLocationsClick();

private:
    // Walks the list against chosen: refuses it (false) when it is listed or
    // lies under a listed folder; removes the listed folders under it one by
    // one as the person confirms each, and refuses it at the first refusal.
    bool MakeRoomFor(const std::string& chosen);
    std::string Location(int row) const;

    std::unique_ptr<Ui::TframeSources> ui;
};

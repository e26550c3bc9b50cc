// The Settings page: the scan options stay in their controls until a scan
// reads them; the size range lives in the filter dialog.
#pragma once

#include "scan/scansettings.h"

#include <QWidget>

#include <memory>

class TfrmFilter;

namespace Ui {
class TframeParams;
}

class TframeParams : public QWidget {
    Q_OBJECT

public:
    // filter is only used once the person presses "Filter..." or a scan
    // starts, so it may be constructed after this page.
    explicit TframeParams(TfrmFilter& filter, QWidget* parent = nullptr);
    ~TframeParams() override;

    // The options as the controls hold them now. A box counts only when it
    // is checked: the grey state of the system-files box does not exclude.
    ScanSettings Settings() const;

public slots:
    void cmdFilterClick();

private:
    std::unique_ptr<Ui::TframeParams> ui;
    TfrmFilter& filter;
};

/*
 * Only builds the Welcome page's designer form; no slots or state.
 */
#include "wizard/welcomeframe.h"

#include "ui_welcomeframe.h"

TframeWelcome::TframeWelcome(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TframeWelcome>())
{
    ui->setupUi(this);
}

TframeWelcome::~TframeWelcome() = default;

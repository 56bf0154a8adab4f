#pragma once
// The shared wizard cards that the setup steps place: the IP pool card, the
// cabling guide, the job summary card and the job summary strip. Each is made
// once and then handed every later build's inputs, so a card that holds
// editors keeps them while the installer types.
class QWidget;

namespace brelo::avbp {

class AvBulkProvisionController;
class ProvisionJob;

namespace setup_cards {

// The job's pools, always editable, without the next-address line; edits go
// to setIpPools, the reset button to resetIpPoolsToDefaults.
QWidget* makePoolCard(AvBulkProvisionController& controller, QWidget* parent);
void updatePoolCard(QWidget* card, AvBulkProvisionController& controller);

// The manual cabling guide in its before-run form, without a connect action.
QWidget* makeGuideCard(const ProvisionJob& job, QWidget* parent);
void updateGuideCard(QWidget* card, const ProvisionJob& job);

QWidget* makeJobSummaryCard(const ProvisionJob& job, QWidget* parent);
void updateJobSummaryCard(QWidget* card, const ProvisionJob& job);

QWidget* makeJobSummaryStrip(const ProvisionJob& job, QWidget* parent);
void updateJobSummaryStrip(QWidget* card, const ProvisionJob& job);

}  // namespace setup_cards
}  // namespace brelo::avbp

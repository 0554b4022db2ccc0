// Alerts as Qt message boxes, modal to the application. The box is shown
// without a nested event loop, so that no program hook runs inside it; the
// pressed button is handed back to the thread that waits in Go().
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <vector>

#include "AlertRequest.h"
#include "Host.h"
#include "QtHost.h"

namespace quilvex_platform {

namespace {

QMessageBox::Icon IconOf(alert_type type)
{
	switch (type) {
	case B_STOP_ALERT:
		return QMessageBox::Critical;
	case B_WARNING_ALERT:
		return QMessageBox::Warning;
	case B_INFO_ALERT:
	case B_IDEA_ALERT:
		return QMessageBox::Information;
	case B_EMPTY_ALERT:
		break;
	}
	return QMessageBox::NoIcon;
}

} // namespace

void HostShowAlert(std::shared_ptr<AlertRequest> request)
{
	QtHost::Post([request] {
		QMessageBox* box = new QMessageBox;
		box->setWindowTitle(QString::fromStdString(request->title));
		// The text is shown as it stands: a file name with markup in it is
		// never read as rich text.
		box->setTextFormat(Qt::PlainText);
		box->setText(QString::fromStdString(request->text));
		box->setIcon(IconOf(request->type));
		auto buttons = std::make_shared<std::vector<QAbstractButton*>>();
		for (const std::string& label : request->buttons) {
			buttons->push_back(box->addButton(QString::fromStdString(label),
			                                  QMessageBox::AcceptRole));
		}
		box->setWindowModality(Qt::ApplicationModal);
		QObject::connect(box, &QMessageBox::buttonClicked, box,
		                 [box, buttons, request](QAbstractButton* pressed) {
			                 for (size_t i = 0; i < buttons->size(); i++) {
				                 if ((*buttons)[i] == pressed)
					                 request->Answer(static_cast<int32>(i));
			                 }
			                 QtHost::Instance()->RemoveAlert(box);
			                 box->hide();
			                 box->deleteLater();
			                 QtHost::Instance()->ReturnKeyboard();
		                 });
		QtHost::Instance()->AddAlert(QtHost::ShownAlert{box, request});
		QtHost::Instance()->KeepAboveOwner(box);
		box->show();
		// Without a window manager nobody else hands it the keyboard; with
		// one, this asks for it, as a dialog of the program's own may.
		box->raise();
		box->activateWindow();
	});
}

} // namespace quilvex_platform

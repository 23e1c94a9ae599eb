// soku_accessible.cpp - the starburst as a focusable, pressable button.
#include "app/soku_accessible.h"

#include <QAccessibleWidget>

#include "app/soku_target.h"

namespace app {
namespace {

class SokuInterface final : public QAccessibleWidget {
  public:
    explicit SokuInterface(SokuTarget* target)
        : QAccessibleWidget(target, QAccessible::Button), target_(target) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;  // out of the Tab order, not out of reach
        return s;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            // Later, from the event loop: the press opens a modal dialog, and the
            // assistive technology's call must return first (Qt's buttons too
            // answer it with a click that comes afterwards).
            QMetaObject::invokeMethod(target_, &SokuTarget::activate, Qt::QueuedConnection);
        } else if (actionName == setFocusAction()) {
            target_->setFocus(Qt::OtherFocusReason);
        }
    }

    QStringList keyBindingsForAction(const QString& actionName) const override {
        if (actionName == pressAction()) return {QStringLiteral("Return"), QStringLiteral("Space")};
        return {};
    }

  private:
    SokuTarget* target_;
};

}  // namespace

QAccessibleInterface* sokuAccessible(const QString& className, QObject* object) {
    (void)className;
    auto* target = qobject_cast<SokuTarget*>(object);
    return target == nullptr ? nullptr : new SokuInterface(target);
}

}  // namespace app

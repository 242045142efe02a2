// The animation the charts run when their data or their touched part changes:
// a value from 0 to 1 over a given time, handed to the chart at every step.
#pragma once

#include <QVariantAnimation>

#include <functional>

namespace tamvoria {

inline QVariantAnimation* chartAnimation(QObject* owner, int durationMs, std::function<void(double)> onStep) {
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(durationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [onStep = std::move(onStep)](const QVariant& v) { onStep(v.toDouble()); });
    return animation;
}

} // namespace tamvoria

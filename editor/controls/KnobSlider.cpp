/*
 * Both special members are defaulted; nothing is added to CustomSlider here.
 */
#include "KnobSlider.h"

KnobSlider::KnobSlider() = default;
KnobSlider::~KnobSlider() = default;

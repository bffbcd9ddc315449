#pragma once

#include <QStringList>

class QWidget;

// The forms give positions and sizes for the Windows UI font; where the
// font in use is wider, a control grows to its caption (left edge kept)
// instead of cutting it.

// Width `w` needs to show its caption whole; 0 for controls without one.
int captionWidth(const QWidget *w);
// Grows `w` when its caption is wider than it is.
void growToCaption(QWidget *w);
// growToCaption() for every button, check box, label and combo under root,
// then settleCaptions().
void fitCaptions(QWidget *root);
// Where a grown button or check box now runs into the next control of its
// row or past its window's edge, gives it a smaller font (down to a
// readable size) instead, so the positions stay.
void settleCaptions(QWidget *root);
// settleCaptions() once the page is first shown: a tab page learns its
// width from the tab control only then.
void settleCaptionsWhenShown(QWidget *page);
// For a combo that has no room to grow: whenever its text changes, takes
// the largest pixel size up to `designPixels` at which the text fits.
class QComboBox;
void fitComboFont(QComboBox *combo, int designPixels);
// Object names of the controls under root whose caption is cut.
QStringList clippedCaptions(const QWidget *root);
// The named controls under root that crowd: two neighbours that overlap, a
// control that reaches past its window's edge, buttons side by side whose
// captions are not on one line. Labels and check boxes count as wide as
// their caption (a label reaches to the page's edge by design). One text
// per finding, "A / B: overlap".
QStringList crowdedControls(const QWidget *root);

#pragma once
// Bitmap resources of the chart's small controls (module "QuorvChartWnd"):
// the tool-bar images (seven 16 x 16 images) and the pictograms of the
// picker (16 x 16 each); both on magenta 0xFF00FF as mask colour.
constexpr int QN_IDB_TOOLBAR_IMAGES = 14057;
constexpr int QN_IDB_PICTOGRAMS = 6078;
// The number of pictures in bitmap 6078.
int QNPictogramCount();

#pragma once

#include <vnImaging/buffer.h>
#include <vnImaging/colorpallete.h>
#include <vnImaging/conversions.h>
#include <vnImaging/correctionmap.h>
#include <vnImaging/exception.h>
#include <vnImaging/geometry.h>
#include <vnImaging/image.h>
#include <vnImaging/imagefilter.h>
#include <vnImaging/imagehistogram.h>
#include <vnImaging/imageprocessor.h>
#include <vnImaging/metaimage.h>
#include <vnImaging/tiff.h>

#if __has_include(<QImage>)
#include <vnImaging/display.h>
#endif

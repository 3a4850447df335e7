#pragma once

#include <vnGpu/cuda_convolution_2d.h>
#include <vnGpu/cudautils.h>
#include <vnGpu/element.h>
#include <vnGpu/gpualgorithms.h>
#include <vnGpu/gpubuffer.h>
#include <vnGpu/gputimer.h>

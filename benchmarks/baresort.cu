#include "operations.h"

#include <thrust/device_vector.h>
#include <thrust/sort.h>

void bareSort(const unsigned short* values, int count) {
    thrust::device_vector<unsigned short> data(values, values + count);
    thrust::sort(data.begin(), data.end());
}

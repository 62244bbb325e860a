#pragma once
// Start and end of the codec library: QMInitCodec() once at start-up before any other call
// into the layer, QMUnInitCodec() once at termination. The layer also hands on libavutil's
// av_get_bytes_per_sample (through QMAudioParam.h), which turns a count of sound bytes into a
// duration: bytes / (rate x channels x bytes per sample) x 1,000,000 microseconds.

void QMInitCodec();
void QMUnInitCodec();

/*
 * Computes a sine tone as 16-bit mono samples and plays it on the default audio output, unless
 * another service has been installed to take the calls. Playback goes on after play() returns, so
 * the samples, buffer and sink live on the heap.
 */
#include "sound/ToneService.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QtMath>

namespace {

class AudioTone : public IToneService {
 public:
  void play(int frequencyHz, int durationMs) override {
    if (!QCoreApplication::instance() || frequencyHz <= 0 || durationMs <= 0) return;
    const QAudioDevice dev = QMediaDevices::defaultAudioOutput();
    if (dev.isNull()) return;
    QAudioFormat fmt;
    fmt.setSampleRate(22050);
    fmt.setChannelCount(1);
    fmt.setSampleFormat(QAudioFormat::Int16);
    if (!dev.isFormatSupported(fmt)) return;
    // Whole samples, rounded down: 200 ms gives 22050 * 200 / 1000 = 4410 samples, or 8820 bytes.
    const int samples = fmt.sampleRate() * durationMs / 1000;
    auto* data = new QByteArray(samples * 2, Qt::Uninitialized);
    auto* p = reinterpret_cast<qint16*>(data->data());
    for (int i = 0; i < samples; ++i)
      p[i] = qint16(8000 * qSin(2 * M_PI * frequencyHz * i / fmt.sampleRate()));
    auto* buffer = new QBuffer(data);
    buffer->open(QIODevice::ReadOnly);
    auto* sink = new QAudioSink(dev, fmt);
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink, buffer, data](QAudio::State st) {
      if (st == QAudio::IdleState || st == QAudio::StoppedState) {
        sink->deleteLater();
        buffer->deleteLater();
        QObject::connect(buffer, &QObject::destroyed, [data] { delete data; });
      }
    });
    sink->start(buffer);
  }
};

// Not owned: whoever installs a service must reset this to nullptr before destroying it.
IToneService* g_service = nullptr;

}  // namespace

namespace ToneService {
// The pointer is read on each call, so setService takes effect from the next tone.
IToneService& service() {
  static AudioTone audio;
  return g_service ? *g_service : audio;
}
void setService(IToneService* s) { g_service = s; }
void play(int frequencyHz, int durationMs) { service().play(frequencyHz, durationMs); }
}  // namespace ToneService

#include "instrument/device.hpp"

#include <chrono>
#include <thread>

#include "instrument/serve.hpp"
#include "midi/ports.hpp"

namespace virtual_m50 {

namespace {

class InstrumentThread : public midi::InProcessDevice {
public:
    InstrumentThread(Instrument instrument, midi::Sender<midi::Bytes> replies)
        : instrument_(std::move(instrument)), assembler_{midi::Bytes(), 0, std::move(replies)} {
        auto [sender, receiver] = midi::make_queue<midi::Bytes>();
        to_instrument_ = std::move(sender);
        thread_ = std::thread([this, incoming = std::move(receiver)]() mutable { run(incoming); });
    }
    ~InstrumentThread() override {
        // Closing the queue ends the thread once the message in hand is answered.
        to_instrument_ = midi::Sender<midi::Bytes>();
        thread_.join();
    }

    bool receive(std::span<const uint8_t> message) override {
        return to_instrument_.push(midi::Bytes(message.begin(), message.end()));
    }

private:
    void run(midi::Receiver<midi::Bytes>& incoming) {
        for (;;) {
            midi::Bytes message;
            switch (incoming.take_for(message, std::chrono::milliseconds(100))) {
                case midi::Take::Item:
                    serve(instrument_, cable_, message, [this](std::span<const uint8_t> bytes) { assembler_.feed(bytes); });
                    break;
                case midi::Take::Empty: break;
                case midi::Take::Closed: return;
            }
        }
    }

    Instrument instrument_;
    Cable cable_;
    midi::SysexAssembler assembler_;
    midi::Sender<midi::Bytes> to_instrument_;
    std::thread thread_;  // last, so it starts once everything it reads is in place
};

}  // namespace

std::unique_ptr<midi::InProcessDevice> open_device(Instrument instrument, midi::Sender<midi::Bytes> replies) {
    return std::make_unique<InstrumentThread>(std::move(instrument), std::move(replies));
}

}  // namespace virtual_m50

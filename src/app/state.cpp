// The shared operations of the App.
#include "app/app.hpp"

namespace app {

void App::connect() {
    midi::job::Connect job;
    if (!input_choice.empty()) job.input = input_choice;
    if (!output_choice.empty()) job.output = output_choice;
    send_job(std::move(job));
}

void App::send_job(midi::Job job) {
    // A worker that is gone drops the job; nothing to tell the user beyond its last event.
    jobs.push(std::move(job));
}

void App::ask(model::Request request) { asked.push_back(std::move(request)); }

void App::apply_asked() {
    std::vector<model::Request> requests = std::move(asked);
    asked.clear();
    for (const model::Request& request : requests) handle(request);
}

}  // namespace app

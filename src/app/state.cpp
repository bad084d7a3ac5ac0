// The shared operations of the App.
#include "app/app.hpp"
#include "common/overloaded.hpp"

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

void App::run(model::Request request) { carry_out(model.handle(request)); }

void App::set_status(std::string text, StatusKind kind) { run(model::request::SetStatus{std::move(text), kind}); }

void App::ask(model::Request request) { asked.push_back(std::move(request)); }

void App::apply_asked() {
    std::vector<model::Request> requests = std::move(asked);
    asked.clear();
    for (const model::Request& request : requests) carry_out(model.handle(request));
}

void App::carry_out(model::Effects effects) {
    for (model::Effect& effect : effects)
        std::visit(common::Overloaded{
                       [&](model::effect::SendJob& e) { send_job(std::move(e.job)); },
                       [&](model::effect::Collect& e) {
                           // The demo instrument's generated Programs are not sounds to keep.
                           if (!demo_connected()) collect_from_m50(std::move(e.slot), e.program.data);
                       },
                       [&](model::effect::BankReadEnded&) {
                           collect_bank_done();
                           // The list shows the bank whose first Program the read selected.
                           if (program_search.empty()) list_selection();
                       },
                       [&](model::effect::BackupKept& e) { collect_file(e.path); },
                       [&](model::effect::Opened& e) { collect_file(e.path); },
                       [&](model::effect::NameEditEnded&) { name_edit.ended = true; },
                   },
                   effect);
}

void App::show_viewed() {
    const library::Program* shown = collection_program();
    const library::Program* viewed = model.viewed();
    const bool same = shown ? viewed && viewed->data == shown->data && viewed->extra == shown->extra &&
                                  viewed->origin == shown->origin
                            : !viewed;
    if (!same) run(model::request::View{shown ? std::optional(*shown) : std::nullopt});
}

}  // namespace app

// The personal-information types: Tasks, Appointment and Contact.

#include "app/type_search.h"
#include "core/text.h"
#include "search/pim/appointment_search.h"
#include "search/pim/contact_search.h"
#include "search/pim/task_search.h"

namespace kovra {
namespace {

// The fixed label opens the detail text, so a task without dates still shows "Task" there.
void ComposeTask(std::int32_t index) {
  TaskResult& hit = taskResults[index];
  CopyText(hit.detailText, u"Task  ");
  AppendText(hit.detailText, hit.datesText);
}

// The separators are added even around empty fields: without a location the text starts with two
// spaces.
void ComposeAppointment(std::int32_t index) {
  AppointmentResult& hit = appointmentResults[index];
  CopyText(hit.detailText, hit.location);
  AppendText(hit.detailText, u"  ");
  AppendText(hit.detailText, hit.whenText);
  AppendText(hit.detailText, u"  ");
  AppendText(hit.detailText, hit.categories);
}

// Unlike the other two, this also builds the row's subject, nameText. A contact with no first name
// and the last name "Lee" gives " Lee", with the space kept.
void ComposeContact(std::int32_t index) {
  ContactResult& hit = contactResults[index];
  CopyText(hit.nameText, hit.firstName);
  AppendText(hit.nameText, u" ");
  AppendText(hit.nameText, hit.lastName);
  CopyText(hit.detailText, hit.company);
  AppendText(hit.detailText, u"  ");
  AppendText(hit.detailText, hit.businessPhone);
  AppendText(hit.detailText, u"  ");
  AppendText(hit.detailText, hit.email);
}

}  // namespace

// The subject comes straight from the record; only the detail text depends on ComposeTask.
const TypeSearch kTaskSearch = {
    SearchTasks,
    &taskResultCount,
    ComposeTask,
    [](std::int32_t i) -> const char16_t* { return taskResults[i].subject; },
    [](std::int32_t i) -> const char16_t* { return taskResults[i].detailText; },
};

const TypeSearch kAppointmentSearch = {
    SearchAppointments,
    &appointmentResultCount,
    ComposeAppointment,
    [](std::int32_t i) -> const char16_t* { return appointmentResults[i].subject; },
    [](std::int32_t i) -> const char16_t* { return appointmentResults[i].detailText; },
};

// Both texts are built by ComposeContact, so it has to run for a hit before either is read.
const TypeSearch kContactSearch = {
    SearchContacts,
    &contactResultCount,
    ComposeContact,
    [](std::int32_t i) -> const char16_t* { return contactResults[i].nameText; },
    [](std::int32_t i) -> const char16_t* { return contactResults[i].detailText; },
};

}  // namespace kovra

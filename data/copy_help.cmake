# Copies the help pages (docs/help) into the delivered doc/ folder, when there are any.
if(EXISTS ${SRC})
  file(COPY ${SRC}/ DESTINATION ${DST})
endif()

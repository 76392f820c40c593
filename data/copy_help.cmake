# Copies the help pages (docs/help) into the delivered doc/ folder, when there
# are any, and the screenshots they show (docs/images) into doc/images/.
if(EXISTS ${SRC})
  file(COPY ${SRC}/ DESTINATION ${DST})
endif()
if(EXISTS ${IMAGES})
  file(COPY ${IMAGES}/ DESTINATION ${DST}/images)
endif()

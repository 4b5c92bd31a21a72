-- Hand-made rows (not EPSG data) added to mini.sql for the export: areas whose names
-- exercise the directory rule, a repeated name, a geographic 3D system named like a
-- geographic 2D one, a method the export leaves out, a name of punctuation only, and
-- rows the export must skip (deprecated, code 32767 and above, 3D without a base).
INSERT INTO epsg_area(area_code,area_name) VALUES(90001,'USA - Alabama - SPCS - E');
INSERT INTO epsg_area(area_code,area_name) VALUES(90002,'USA - CONUS');
INSERT INTO epsg_area(area_code,area_name) VALUES(90003,'USA - 1 zone');
INSERT INTO epsg_area(area_code,area_name) VALUES(90004,'Canada - Alberta');
INSERT INTO epsg_area(area_code,area_name) VALUES(90005,'Canada - British Columbia');
INSERT INTO epsg_area(area_code,area_name) VALUES(90006,'Germany (West Germany)');
INSERT INTO epsg_coordoperation(coord_op_code,coord_op_name,coord_op_type,coord_op_method_code,deprecated) VALUES(90099,'Hand-made Krovak conversion','conversion',9819,0);
INSERT INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,source_geogcrs_code,projection_conv_code,deprecated) VALUES(30010,'WGS 84',1262,'geographic 3D',4326,NULL,0);
INSERT INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,source_geogcrs_code,projection_conv_code,deprecated) VALUES(30011,'Alabama East',90001,'projected',4326,19916,0);
INSERT INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,source_geogcrs_code,projection_conv_code,deprecated) VALUES(30012,'Alabama East',90002,'projected',4326,19916,0);
INSERT INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,source_geogcrs_code,projection_conv_code,deprecated) VALUES(30013,'Krovak grid',1286,'projected',4150,90099,0);
INSERT INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,source_geogcrs_code,projection_conv_code,deprecated) VALUES(30014,'(*)',90004,'geographic 2D',NULL,NULL,0);
INSERT INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,source_geogcrs_code,projection_conv_code,deprecated) VALUES(30015,'Alberta grid',90005,'geographic 2D',NULL,NULL,0);
INSERT INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,source_geogcrs_code,projection_conv_code,deprecated) VALUES(30016,'Deprecated one',90004,'geographic 2D',NULL,NULL,1);
INSERT INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,source_geogcrs_code,projection_conv_code,deprecated) VALUES(40000,'High code',90004,'geographic 2D',NULL,NULL,0);
INSERT INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,source_geogcrs_code,projection_conv_code,deprecated) VALUES(30018,'Comp',90006,'compound',NULL,NULL,0);
INSERT INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,source_geogcrs_code,projection_conv_code,deprecated) VALUES(30019,'Height one',90003,'vertical',NULL,NULL,0);
INSERT INTO epsg_coordinatereferencesystem(coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,source_geogcrs_code,projection_conv_code,deprecated) VALUES(30020,'No base 3D',1262,'geographic 3D',NULL,NULL,0);
